// What the program needs from its window. The desktop build plugs in a Qt window; without
// one (built without Qt, or no display) the headless host reports to the console.
#pragma once

#include <string>

class PixmoldHost {
 public:
  virtual ~PixmoldHost() = default;
  // A main window exists and can show dialogs and message boxes.
  virtual bool HasWindow() const = 0;
  virtual void ShowWindow() = 0;
  // Warning box with `caption`; headless: the text on standard error.
  virtual void MessageBox(const char *text, const char *caption) = 0;
  // The command-line help ("Valid command line options:"); headless: standard output.
  virtual void ShowHelp(const std::string &text) = 0;
  // The current image was replaced or changed: drop previews, repaint, update the title.
  virtual void ImageChanged() = 0;
  // Runs the window until the user closes it; returns at once without a window.
  virtual void Run() = 0;
  // The menu's Exit: closes the window, which ends Run().
  virtual void Quit() {}

  // Dialogs of the interactive commands; false when cancelled or without a window.
  // Save: file name, file type and format (the save dialog, then the format dialog).
  virtual bool AskSaveAs(std::string &fileName, int &fileType, int &format, int &noPalette) {
    (void)fileName, (void)fileType, (void)format, (void)noPalette;
    return false;
  }
  // "Scale Image": the new size.
  virtual bool AskScale(int &xSize, int &ySize) {
    (void)xSize, (void)ySize;
    return false;
  }
  // "Transparency": the palette entry to make transparent, -1 for none.
  virtual bool AskTransparentIndex(int &index) {
    (void)index;
    return false;
  }
  // The file names of a file command (ID_FILE_CREATEALPHA: two images; ID_FILE_LOADALPHAMASK:
  // the mask; ID_FILE_SPRITE / ID_FILE_CURSOR: the GIF, then the C file; ID_FILE_SAVEPALETTE:
  // the palette file in `first`).
  virtual bool AskFileNames(int commandId, std::string &first, std::string &second) {
    (void)commandId, (void)first, (void)second;
    return false;
  }
  // "Open custom palette": the palette file.
  virtual bool AskPaletteFile(std::string &fileName) {
    (void)fileName;
    return false;
  }
};

// Console-only host: no window, messages to standard error, help to standard output.
class HeadlessHost : public PixmoldHost {
 public:
  bool HasWindow() const override { return false; }
  void ShowWindow() override {}
  void MessageBox(const char *text, const char *caption) override;
  void ShowHelp(const std::string &text) override;
  void ImageChanged() override {}
  void Run() override {}
};
