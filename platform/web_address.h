// What may leave the web panel for the desktop: web addresses, and nothing else. A page may link
// to any scheme; only http and https are handed to a browser.
#pragma once

#include <QUrl>

namespace morvane {

inline bool isWebAddress(const QUrl& address) {
  const QString scheme = address.scheme();
  return address.isValid() && !address.host().isEmpty() &&
         (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

}  // namespace morvane
