#pragma once

// A drop-down list of colours: a custom entry (which opens a colour dialog),
// the standard and extended colours, and the system colours, which follow
// the palette in force when they are chosen.

#include <QColor>
#include <QComboBox>
#include <QPalette>

class ColorBox : public QComboBox {
  Q_OBJECT
 public:
  explicit ColorBox(QWidget* parent = nullptr);

  QColor selectedColor() const;
  // Selects the entry with this colour's name ("Red", "Window" ...).
  bool selectByName(const QString& name);
  // Picks an entry as the user would, with the custom entry's dialog.
  void choose(int index);

  static constexpr int kCustomIndex = 0;

 signals:
  void colorChanged();

 private:
  void addColor(const QString& name, const QColor& color);
  void addSystemColor(const QString& name, QPalette::ColorGroup group, QPalette::ColorRole role);
  void refreshSwatch(int index);

  QColor m_custom = Qt::black;
  int m_current = -1;
};
