// The password panel's handlers. The typed texts go nowhere but into the comparison and, for a new
// password, into its hash.
#include "lock/password_panel.h"

#include <QLineEdit>
#include <utility>

#include "lock/password_hash.h"
#include "platform/message_boxes.h"
#include "platform/settings_store.h"

namespace morvane {

namespace {

constexpr auto kPasswordKey = "LQ";
// Names a dynamic property on Text2, separate from its text, so clearing the field leaves the
// password in effect untouched.
constexpr auto kTag = "Tag";

}  // namespace

PasswordPanel::PasswordPanel(QWidget& Frame2, QLineEdit& Text2, QLineEdit& Text3, QLineEdit& Text4,
                             SettingsStore& settings, MessageBoxes& boxes,
                             std::function<void()> putBoardBack)
    : frame2_(Frame2),
      text2_(Text2),
      text3_(Text3),
      text4_(Text4),
      settings_(settings),
      boxes_(boxes),
      putBoardBack_(std::move(putBoardBack)) {
  // Until loadPassword succeeds, the empty password is in effect, and an empty Text2 matches it.
  setPasswordInEffect(QString());
}

void PasswordPanel::putItBackClick() {
  frame2_.show();
}

void PasswordPanel::changePasswordClick() {
  text3_.show();
  text4_.show();
}

void PasswordPanel::clearClick() {
  FixThis();
  frame2_.hide();
}

void PasswordPanel::FixThis() {
  text3_.hide();
  text4_.hide();
  frame2_.hide();
  text2_.clear();
  text3_.clear();
  text4_.clear();
}

// Text3's own hidden flag is the only record of the mode. Unlike isVisible(), isHidden() ignores a
// hidden parent, so closing the panel alone does not end change mode; FixThis does.
bool PasswordPanel::changeMode() const {
  return !text3_.isHidden();
}

void PasswordPanel::okClick() {
  if (changeMode()) {
    changePassword();
    return;
  }
  // A match empties the fields before the callback runs. A mismatch leaves the typed text in
  // Text2, and it is there when the panel opens again.
  if (passwordMatches(text2_.text(), passwordInEffect())) {
    FixThis();
    putBoardBack_();
  } else {
    boxes_.inform(QStringLiteral("Password Incorrect"));
  }
  frame2_.hide();
}

void PasswordPanel::changePassword() {
  if (!passwordMatches(text2_.text(), passwordInEffect()) || text3_.text() != text4_.text()) {
    boxes_.inform(QStringLiteral("Password Could Not be Changed"));
    FixThis();
    return;
  }
  // Must come before FixThis, which empties Text4.
  const std::optional<QString> stored = hashPassword(text4_.text());
  if (stored) {
    settings_.write(QLatin1String(kPasswordKey), *stored);
  }
  // The password in effect follows the store: one the store does not hold would be lost at the
  // next start.
  if (!stored || settings_.status() != SettingsStore::Status::Ok) {
    boxes_.inform(QStringLiteral(
        "The new password could not be saved in the settings, so the password has not been "
        "changed."));
    FixThis();
    return;
  }
  boxes_.inform(QStringLiteral("Password Changed"));
  FixThis();
  setPasswordInEffect(*stored);
}

void PasswordPanel::loadPassword() {
  const std::optional<QString> stored = settings_.read(QLatin1String(kPasswordKey));
  if (settings_.status() != SettingsStore::Status::Ok) {
    return;
  }
  // With nothing stored, read gives no value and the empty password takes effect.
  setPasswordInEffect(stored.value_or(QString()));
}

QString PasswordPanel::passwordInEffect() const {
  return text2_.property(kTag).toString();
}

void PasswordPanel::setPasswordInEffect(const QString& stored) {
  text2_.setProperty(kTag, stored);
}

}  // namespace morvane
