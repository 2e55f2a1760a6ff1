// Ends the panel's page once it has received more than 4 MiB since the program asked for it,
// before the player clicked, tapped or typed in the panel: the bound browsers put on advertising
// frames, which the player never asked for either. Once the player has, the page may download what
// it likes, until the program asks for the next one.
#pragma once

#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/background_work.h"
#include "webview/network_service_reads.h"

class QWebEnginePage;
class QWidget;

namespace morvane {

class PageNetworkBound final : public QObject {
  Q_OBJECT

 public:
  // `view` shows `page`: what the player presses in it is the player's touch.
  PageNetworkBound(QWebEnginePage& page, QWidget& view);
  ~PageNetworkBound() override;

  // The program asks for a new address: the page's count starts afresh, and the bound holds until
  // the player touches it. A page that goes elsewhere by itself keeps its count, or it could start
  // afresh whenever it neared the bound.
  void pageRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    bool counting = false;
  };

  void watchInput(QWidget& widget);
  void setCounting(bool counting);
  void received(std::int64_t total);
  void endPage();

  QWebEnginePage& page_;
  NetworkServiceReads receivedAtRequest_;  // read here as the program asks, on the thread after
  std::int64_t bytesAtRequest_ = 0;
  bool bounded_ = false;    // asked for, and not touched since
  bool overBound_ = false;  // ended, and kept empty until the next request
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  BackgroundWork readings_{*this};
};

}  // namespace morvane
