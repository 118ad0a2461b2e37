// Runs window tests without a display and without touching the user's settings.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QByteArray>
#include <QFont>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::string config = "/tmp/desktop-test-XXXXXX";
  if (mkdtemp(config.data())) qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config));
  QApplication app(argc, argv);
  // Sizes that depend on text follow the font; the machine's default sans may be any
  // installed family, so the tests pin one that the build installs.
  QFont font = QApplication::font();
  font.setFamily("DejaVu Sans");
  QApplication::setFont(font);
  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(config, ignored);
  return rc;
}
