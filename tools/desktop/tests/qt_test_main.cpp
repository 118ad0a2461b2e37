// Runs window tests without a display and without touching the user's settings.
#include <QApplication>
#include <QByteArray>
#include <QFont>
#include <gtest/gtest.h>

#include "support/test_support.h"

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  testsupport::TempDir config("desktop-test");
  if (!config.Path().empty()) qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.Path()));
  QApplication app(argc, argv);
  // Sizes that depend on text follow the font; the machine's default sans may be any
  // installed family, so the tests pin one that the build installs.
  QFont font = QApplication::font();
  font.setFamily("DejaVu Sans");
  QApplication::setFont(font);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
