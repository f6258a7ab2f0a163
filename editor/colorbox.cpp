/*
 * Fills a combo box with one custom entry, fixed colours and palette colours, and turns the
 * selected entry back into a colour. What an entry is shows in its item data: fixed colours carry
 * ColorRole, palette ones SystemRole and GroupRole, and the custom entry is known by its index
 * alone. User picks and selectByName both go through choose, which keeps m_current as the last
 * accepted entry and emits colorChanged. Since setCurrentIndex does not emit activated, choose can
 * call it without being entered again.
 */
#include "colorbox.h"

#include "dialogs.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

namespace {

// Starts at Qt::UserRole to stay clear of the roles the combo box uses for text and icon.
enum ItemRole { ColorRole = Qt::UserRole, SystemRole, GroupRole };

QIcon swatch(const QColor& color) {
  QPixmap pm(16, 12);
  pm.fill(color);
  QPainter p(&pm);
  p.setPen(Qt::black);
  // The outline reaches one pixel beyond the given width and height, so 15 and 11 frame the full
  // 16 x 12.
  p.drawRect(0, 0, 15, 11);
  return QIcon(pm);
}

}  // namespace

ColorBox::ColorBox(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  // Has to be added first, since kCustomIndex is 0.
  addItem(swatch(m_custom), QStringLiteral("Custom..."));

  const struct {
    const char* name;
    QColor color;
  } standard[] = {{"Black", QColor(0, 0, 0)},         {"Maroon", QColor(128, 0, 0)},
                  {"Green", QColor(0, 128, 0)},       {"Olive", QColor(128, 128, 0)},
                  {"Navy", QColor(0, 0, 128)},        {"Purple", QColor(128, 0, 128)},
                  {"Teal", QColor(0, 128, 128)},      {"Gray", QColor(128, 128, 128)},
                  {"Silver", QColor(192, 192, 192)},  {"Red", QColor(255, 0, 0)},
                  {"Lime", QColor(0, 255, 0)},        {"Yellow", QColor(255, 255, 0)},
                  {"Blue", QColor(0, 0, 255)},        {"Fuchsia", QColor(255, 0, 255)},
                  {"Aqua", QColor(0, 255, 255)},      {"White", QColor(255, 255, 255)},
                  {"Money Green", QColor(192, 220, 192)}, {"Sky Blue", QColor(166, 202, 240)},
                  {"Cream", QColor(255, 251, 240)},   {"Medium Gray", QColor(160, 160, 164)}};
  for (const auto& c : standard)
    addColor(QLatin1String(c.name), c.color);

  // Several names share one palette colour: "Active Caption" and "Highlight" both take the active
  // Highlight role.
  const struct {
    const char* name;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
  } system[] = {
      {"Active Border", QPalette::Active, QPalette::Mid},
      {"Active Caption", QPalette::Active, QPalette::Highlight},
      {"Application Workspace", QPalette::Active, QPalette::Dark},
      {"Background", QPalette::Active, QPalette::Window},
      {"Button Face", QPalette::Active, QPalette::Button},
      {"Button Highlight", QPalette::Active, QPalette::Light},
      {"Button Shadow", QPalette::Active, QPalette::Dark},
      {"Button Text", QPalette::Active, QPalette::ButtonText},
      {"Caption Text", QPalette::Active, QPalette::HighlightedText},
      {"Gray Text", QPalette::Disabled, QPalette::Text},
      {"Highlight", QPalette::Active, QPalette::Highlight},
      {"Highlight Text", QPalette::Active, QPalette::HighlightedText},
      {"Inactive Border", QPalette::Inactive, QPalette::Mid},
      {"Inactive Caption", QPalette::Inactive, QPalette::Highlight},
      {"Inactive Caption Text", QPalette::Inactive, QPalette::HighlightedText},
      {"Info Background", QPalette::Active, QPalette::ToolTipBase},
      {"Info Text", QPalette::Active, QPalette::ToolTipText},
      {"Menu", QPalette::Active, QPalette::Window},
      {"Menu Text", QPalette::Active, QPalette::WindowText},
      {"Scroll Bar", QPalette::Active, QPalette::Mid},
      {"3D Dark Shadow", QPalette::Active, QPalette::Shadow},
      {"3D Light", QPalette::Active, QPalette::Midlight},
      {"Window", QPalette::Active, QPalette::Base},
      {"Window Frame", QPalette::Active, QPalette::Shadow},
      {"Window Text", QPalette::Active, QPalette::Text},
  };
  for (const auto& s : system)
    addSystemColor(QLatin1String(s.name), s.group, s.role);

  // The first item added became current by itself, so Black is selected explicitly, and m_current
  // has to agree with it.
  setCurrentIndex(1);  // Black
  m_current = 1;
  connect(this, &QComboBox::activated, this, &ColorBox::choose);
}

void ColorBox::addColor(const QString& name, const QColor& color) {
  addItem(swatch(color), name);
  setItemData(count() - 1, color, ColorRole);
}

// The group is stored beside the role because the same role differs between groups: "Gray Text" is
// the Text role of the disabled group.
void ColorBox::addSystemColor(const QString& name, QPalette::ColorGroup group, QPalette::ColorRole role) {
  addItem(name);
  setItemData(count() - 1, int(role), SystemRole);
  setItemData(count() - 1, int(group), GroupRole);
  refreshSwatch(count() - 1);
}

void ColorBox::refreshSwatch(int index) {
  const QVariant role = itemData(index, SystemRole);
  // Tests for the presence of the data, not for its value: "Menu Text" stores WindowText, whose
  // number is 0 and still a valid role. Entries without a role keep their icon.
  if (!role.isValid())
    return;
  setItemIcon(index, swatch(QApplication::palette().color(QPalette::ColorGroup(itemData(index, GroupRole).toInt()),
                                                          QPalette::ColorRole(role.toInt()))));
}

// Palette entries are looked up at each call, so the result follows a palette change without a new
// selection. With nothing selected there is no item data and the result is an invalid colour.
QColor ColorBox::selectedColor() const {
  const int index = currentIndex();
  if (index == kCustomIndex)
    return m_custom;
  const QVariant role = itemData(index, SystemRole);
  if (role.isValid())
    return QApplication::palette().color(QPalette::ColorGroup(itemData(index, GroupRole).toInt()),
                                         QPalette::ColorRole(role.toInt()));
  return itemData(index, ColorRole).value<QColor>();
}

bool ColorBox::selectByName(const QString& name) {
  // findText matches the whole text and its case by default, so "red" does not find "Red". An
  // unknown name leaves the selection as it was.
  const int index = findText(name);
  if (index < 0)
    return false;
  choose(index);
  return true;
}

// Picking the current entry again emits nothing, except for the custom entry, which opens its
// dialog each time and emits once a colour is accepted.
void ColorBox::choose(int index) {
  if (index == kCustomIndex) {
    QColor color = m_custom;
    if (!dialogs::seam().chooseColor(this, color)) {
      // After a user's pick the box already shows the custom entry, so a cancelled dialog has to
      // put the previous one back.
      setCurrentIndex(m_current);
      return;
    }
    m_custom = color;
    setItemIcon(kCustomIndex, swatch(color));
  } else if (index == m_current) {
    setCurrentIndex(index);
    return;
  }
  setCurrentIndex(index);
  m_current = index;
  // Comes last, so that a handler calling selectedColor gets the new colour.
  emit colorChanged();
}
