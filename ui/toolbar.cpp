#include "ui/toolbar.h"

#include <QEvent>
#include <QToolButton>

#include "ui/address_edit.h"
#include "ui/glyph_icon.h"
#include "ui/grow_with_font.h"

namespace {

constexpr int kButtonSize = 36;
constexpr int kButtonTop = 2;
constexpr int kGlyphSize = 28;
constexpr int kAddressLeft = 124;
// The address field ends this far from the right edge, 4 pixels short of Go.
constexpr int kAddressRightGap = 44;
constexpr int kGoRightMargin = 4;
// Above and below the address text, inside the field.
constexpr int kAddressTextMargins = 6;
constexpr const char* kGlyphProperty = "glyph";

QToolButton* SpeedButton(QWidget* parent, const char* name, const char* accessibleName,
                         const char* glyph, int left, const QString& hint, bool showHint) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setAccessibleName(accessibleName);
  button->setProperty(kGlyphProperty, QString(":/icons/") + glyph);
  button->setIconSize(QSize(kGlyphSize, kGlyphSize));
  button->setGeometry(left, kButtonTop, kButtonSize, kButtonSize);
  // Speed buttons never take the keyboard focus away from the address field.
  button->setFocusPolicy(Qt::NoFocus);
  button->setAccessibleDescription(hint);
  if (showHint) button->setToolTip(hint);
  return button;
}

}  // namespace

TToolbar::TToolbar(const QString& homeAddress, QWidget* parent) : QWidget(parent) {
  setObjectName("plToolbar");
  setAccessibleName("Toolbar");
  edAddress_ = new TAddressEdit(homeAddress, this);
  // The address field holds its text with room to spare at the design height.
  GrowWithFont(*this, kHeight, [this] {
    return edAddress_->fontMetrics().height() + kAddressTextMargins + 2 * kButtonTop;
  });
  sbBack_ = SpeedButton(this, "sbBack", "Back", "glyph_back.svg", 4, "Go back", true);
  sbReload_ = SpeedButton(this, "sbReload", "Reload", "glyph_reload.svg", 44,
                          "Reload the current address.", true);
  sbGo_ = SpeedButton(this, "sbGo", "Go", "glyph_go.svg", 910, "Go to the specified gopher address",
                      true);
  // Home has a hint, but the toolbar shows no hints of its own.
  sbHome_ =
      SpeedButton(this, "sbHome", "Home", "glyph_home.svg", 83, "Go to the home address", false);
  ColourGlyphs();
  connect(sbBack_, &QToolButton::clicked, this, &TToolbar::BackClicked);
  connect(sbReload_, &QToolButton::clicked, this, &TToolbar::ReloadClicked);
  connect(sbHome_, &QToolButton::clicked, this, &TToolbar::HomeClicked);
  connect(sbGo_, &QToolButton::clicked, this, &TToolbar::GoClicked);
}

void TToolbar::ColourGlyphs() {
  // The toolbar's palette: it hears of a change before its buttons take it on.
  const QColor normal = palette().color(QPalette::Active, QPalette::ButtonText);
  const QColor disabled = palette().color(QPalette::Disabled, QPalette::ButtonText);
  for (QToolButton* button : {sbBack_, sbReload_, sbHome_, sbGo_})
    button->setIcon(GlyphIcon(button->property(kGlyphProperty).toString(), normal, disabled));
}

void TToolbar::changeEvent(QEvent* event) {
  // A new desktop theme, or a palette the program set.
  if (event->type() == QEvent::PaletteChange) ColourGlyphs();
  QWidget::changeEvent(event);
}

void TToolbar::resizeEvent(QResizeEvent*) {
  // The field takes a grown toolbar's height; the buttons stay centred in it.
  const int buttonTop = (height() - kButtonSize) / 2;
  for (QToolButton* button : {sbBack_, sbReload_, sbHome_}) button->move(button->x(), buttonTop);
  edAddress_->setGeometry(kAddressLeft, kButtonTop,
                          std::max(0, width() - kAddressLeft - kAddressRightGap),
                          height() - 2 * kButtonTop);
  sbGo_->move(width() - kGoRightMargin - kButtonSize, buttonTop);
}
