#pragma once

// A short looping clip on the theme of copying files: a sheet of paper flies
// from one folder to another. The frames are drawn once when the clip is
// opened and played by a timer on a transparent background.

#include <QImage>
#include <QTimer>
#include <QVector>
#include <QWidget>

class CopyAnimation : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kFrameCount = 31;
  static constexpr QSize kFrameSize{272, 60};
  static constexpr int kFrameInterval = 66;  // milliseconds

  explicit CopyAnimation(QWidget* parent = nullptr);

  // The clips the program carries.
  static QString copyFilesClip() { return QStringLiteral("copy-files"); }

  // Prepares a clip's frames; false when there is no such clip.
  bool open(const QString& clip);
  // Plays frames from..to (1-based) over and over; repeat 0 means forever.
  void play(int from, int to, int repeat);
  void stop();

  bool isOpen() const { return !m_frames.isEmpty(); }
  bool isPlaying() const { return m_timer.isActive(); }
  int currentFrame() const { return m_current + 1; }
  QImage frame(int number) const { return m_frames.value(number - 1); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void advance();

  QVector<QImage> m_frames;
  QTimer m_timer;
  int m_current = 0;
  int m_from = 0;
  int m_to = 0;
  int m_repeatsLeft = 0;
};
