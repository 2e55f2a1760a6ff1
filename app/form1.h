// Form1, the program's one window: owns the controls and the window's variables, wires each
// control's event to the part that handles it, runs the startup sequence and asks before exit.
#pragma once

#include <QTimer>
#include <QWidget>

#include "app/controls.h"
#include "board/board_keys.h"
#include "board/grid.h"
#include "board/layout.h"
#include "board/moves.h"
#include "board/number_hint.h"
#include "board/scramble.h"
#include "board/seconds_counter.h"
#include "board/tile_names.h"
#include "lock/change_picture.h"
#include "lock/folder_lists.h"
#include "lock/password_panel.h"
#include "platform/picture_clip.h"
#include "platform/services.h"
#include "solver/script.h"
#include "solver/walks.h"
#include "web/maker_link.h"
#include "web/timed_pages.h"
#include "web/web_panel.h"

namespace morvane {

class Form1 : public QWidget {
  Q_OBJECT

 public:
  explicit Form1(Services services);

  // The startup sequence: seven steps, each skipped when it fails, ending with the window shown.
  // Run at program start and again whenever the board is put back.
  void load();

  // Asks "Would you like to Exit?"; true when the window may close. OK ends the program at once.
  bool unload();

  Controls& controls() { return controls_; }
  const TileSize& tileSize() const { return tileSize_; }
  PictureClip& PictureClip1() { return pictureClip_; }
  BoardLayout& boardLayout() { return layout_; }
  Moves& moves() { return moves_; }
  TileNames& tileNames() { return tileNames_; }
  Scramble& scramble() { return scramble_; }
  SecondsCounter& secondsCounter() { return secondsCounter_; }
  NumberHint& numberHint() { return numberHint_; }
  BoardKeys& boardKeys() { return boardKeys_; }
  Walks& walks() { return walks_; }
  SolverScript& script() { return script_; }
  PasswordPanel& passwordPanel() { return passwordPanel_; }
  FolderLists& folderLists() { return folderLists_; }
  ChangePicture& changePicture() { return changePicture_; }
  WebPanel& webPanel() { return webPanel_; }
  TimedPages& timedPages() { return timedPages_; }
  MakerLink& makerLink() { return makerLink_; }
  std::int32_t SecondsLng() const { return secondsLng_; }
  std::int16_t StopInt() const { return stopInt_; }
  std::int16_t PanelTickInt() const { return panelTickInt_; }
  std::int16_t PageStepInt() const { return pageStepInt_; }
  QTimer& Timer1() { return timer1_; }
  QTimer& Timer2() { return timer2_; }
  QTimer& TimerData() { return timerData_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void connectEvents();
  // The tile t (1..19) that `object` is, or 0.
  int tileIndexOf(const QObject* object) const;
  void hintKeyEvent(const QEvent& event);

  Services services_;
  Controls controls_;
  TileSize tileSize_;
  std::int32_t secondsLng_ = 0;
  std::int16_t stopInt_ = 0;
  std::int16_t panelTickInt_ = 0;
  std::int16_t pageStepInt_ = 0;
  PictureClip pictureClip_;
  QTimer timer1_;
  QTimer timer2_;
  QTimer timerData_;
  TileNames tileNames_;
  BoardLayout layout_;
  Moves moves_;
  Scramble scramble_;
  SecondsCounter secondsCounter_;
  NumberHint numberHint_;
  BoardKeys boardKeys_;
  // The hint shows because Space is held on "Hint?", not a mouse button.
  bool hintHeldByKey_ = false;
  Walks walks_;
  SolverScript script_;
  PasswordPanel passwordPanel_;
  FolderLists folderLists_;
  ChangePicture changePicture_;
  WebPanel webPanel_;
  TimedPages timedPages_;
  MakerLink makerLink_;
};

}  // namespace morvane
