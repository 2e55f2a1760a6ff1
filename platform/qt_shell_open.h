// The default browser, reached through the desktop's URL opener.
#pragma once

#include <QStringList>

#include "platform/shell_open.h"

namespace morvane {

class QtShellOpen final : public ShellOpen {
 public:
  // `opener`: the program that hands an address to the default browser, with any arguments that
  // go before the address.
  explicit QtShellOpen(QStringList opener = {QStringLiteral("xdg-open")});

  void open(const QString& address, ShowState show) override;

 private:
  QStringList opener_;
};

}  // namespace morvane
