// JPEG reader settings beyond the common reader interface (image_readers.h).
#pragma once

// Caps the threads one decode uses (0: as many as the machine has cores, at most what the
// file can keep busy). The pixels are the same for every setting; tests force 1 to prove it.
// The environment variable PIXMOLD_JPEG_THREADS caps them as well.
void JpegReader_SetMaxThreads(int n);
