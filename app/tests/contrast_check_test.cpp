// The snapshot tool's contrast check: each visible text is read from the rendered window against
// what it is painted on.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QStandardItemModel>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "base/accessible_role.h"
#include "contrast_check.h"
#include "snapshot_steps.h"

namespace {

using namespace Qt::StringLiterals;
using contrast_check::CheckedText;

const QColor kDarkGrey(0x33, 0x33, 0x33);

// A shown window painted dark grey, its palette's text white, holding what `fill` adds.
std::unique_ptr<QWidget> darkWindow(const std::function<void(QWidget*, QVBoxLayout*)>& fill) {
  auto window = std::make_unique<QWidget>();
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, kDarkGrey);
  palette.setColor(QPalette::Base, kDarkGrey);
  palette.setColor(QPalette::WindowText, Qt::white);
  palette.setColor(QPalette::Text, Qt::white);
  palette.setColor(QPalette::ButtonText, Qt::white);
  palette.setColor(QPalette::Button, kDarkGrey);
  window->setPalette(palette);
  window->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(window.get());
  fill(window.get(), column);
  window->resize(320, 240);
  window->show();
  return window;
}

// What a check read: the kind and text (a mark's name) of each reading, and the texts of the low ones.
struct Readings {
  std::vector<std::pair<QString, QString>> read;
  std::vector<QString> low;
};

Readings readingsOf(const std::vector<CheckedText>& checked) {
  Readings readings;
  for (const CheckedText& one : checked) {
    readings.read.emplace_back(one.kind, one.text);
    if (one.low()) readings.low.push_back(one.text);
  }
  return readings;
}

QLabel* label(const QString& text, const QColor& colour, QWidget* parent) {
  auto* shown = new QLabel(text, parent);
  QFont font = shown->font();
  font.setPixelSize(15);
  shown->setFont(font);
  QPalette palette = shown->palette();
  palette.setColor(QPalette::WindowText, colour);
  shown->setPalette(palette);
  return shown;
}

// A one-colour square icon of `side` pixels, with strokes of another colour when given.
QIcon squareIcon(const QColor& colour, int side, std::optional<QColor> strokes = std::nullopt) {
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawEllipse(QRectF(1, 1, side - 2, side - 2));
  if (strokes) {
    painter.setPen(QPen(*strokes, 2));
    painter.drawLine(QPointF(side / 2.0, 4), QPointF(side / 2.0, side / 2.0));
  }
  return QIcon(pixmap);
}

QToolButton* iconButton(const QString& name, const QIcon& icon, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setAutoRaise(true);
  button->setIcon(icon);
  button->setIconSize(QSize(18, 18));
  button->setToolTip(name);
  return button;
}

// A control that paints itself on `ground`: a box of `face` in a frame of `frame`, named by its
// tooltip; a thin frame is smoothed, with rounded corners, as a style draws a check box's.
class FramedBox : public QWidget {
 public:
  FramedBox(const QColor& frame, const QColor& face, const QColor& ground, qreal width, QWidget* parent)
      : QWidget(parent), frame_(frame), face_(face), ground_(ground), width_(width) {
    setFixedSize(22, 22);
    setToolTip(u"Select"_s);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), ground_);
    const bool thin = width_ < 2;
    painter.setRenderHint(QPainter::Antialiasing, thin);
    painter.setPen(QPen(frame_, width_));
    painter.setBrush(face_);
    painter.drawRoundedRect(QRectF(4.75, 4.75, 12.5, 12.5), thin ? 3 : 0, thin ? 3 : 0);
  }

 private:
  QColor frame_;
  QColor face_;
  QColor ground_;
  qreal width_;
};

// A tab painted as an icon with a line under it, all in one colour, announced as a tab.
class IconTab : public QWidget {
 public:
  IconTab(const QColor& ink, QWidget* parent) : QWidget(parent), ink_(ink) {
    setFixedSize(40, 32);
    setAccessibleName(u"Recent sessions"_s);
    marovane::ui::setAccessibleRole(this, QAccessible::PageTab);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(QRect(10, 6, 20, 20), ink_);
    painter.fillRect(QRect(0, 30, 40, 2), ink_);
  }

 private:
  QColor ink_;
};

// Paints half-transparent black over the whole window, as a dialog's mask does.
class Mask : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 0x73)); }
};

TEST(ContrastCheckTest, RatioOfTwoColours) {
  EXPECT_NEAR(contrast_check::contrastRatio(qRgb(0, 0, 0), qRgb(255, 255, 255)), 21.0, 0.01);
  EXPECT_NEAR(contrast_check::contrastRatio(qRgb(255, 255, 255), qRgb(0, 0, 0)), 21.0, 0.01);
  EXPECT_NEAR(contrast_check::contrastRatio(qRgb(0x33, 0x33, 0x33), qRgb(0x33, 0x33, 0x33)), 1.0, 1e-9);
  // The guidelines' own example of the lowest grey that passes their body-text bar on white.
  EXPECT_NEAR(contrast_check::contrastRatio(qRgb(0x76, 0x76, 0x76), qRgb(255, 255, 255)), 4.54, 0.01);
}

TEST(ContrastCheckTest, TextsAreReadFromTheRendering) {
  struct Case {
    const char* name;
    std::function<void(QWidget*, QVBoxLayout*)> fill;
    std::vector<std::pair<QString, QString>> texts;  // kind and text of each one checked
    std::vector<QString> low;                        // the texts listed low
  };
  const std::vector<Case> cases{
      {"a black label on dark grey is low",
       [](QWidget* w, QVBoxLayout* c) { c->addWidget(label(u"Theme"_s, Qt::black, w)); },
       {{u"label"_s, u"Theme"_s}},
       {u"Theme"_s}},
      {"a white label on dark grey is not",
       [](QWidget* w, QVBoxLayout* c) { c->addWidget(label(u"Theme"_s, Qt::white, w)); },
       {{u"label"_s, u"Theme"_s}},
       {}},
      {"a style sheet's colour counts, not the palette's",
       [](QWidget* w, QVBoxLayout* c) {
         QLabel* shown = label(u"Language"_s, Qt::white, w);
         shown->setStyleSheet(u"color:#202020;"_s);
         c->addWidget(shown);
       },
       {{u"label"_s, u"Language"_s}},
       {u"Language"_s}},
      {"a text in its background's own colour is low",
       [](QWidget* w, QVBoxLayout* c) { c->addWidget(label(u"Hidden"_s, kDarkGrey, w)); },
       {{u"label"_s, u"Hidden"_s}},
       {u"Hidden"_s}},
      {"a check box's text is read beside its light box",
       [](QWidget* w, QVBoxLayout* c) {
         auto* box = new QCheckBox(u"Enable hardware codec"_s, w);
         box->setStyleSheet(u"QCheckBox{color:#101010;} QCheckBox::indicator{background:white;border:1px solid white;}"_s);
         c->addWidget(box);
       },
       {{u"check"_s, u"Enable hardware codec"_s}},
       {u"Enable hardware codec"_s}},
      {"a drop-down's shown value is read without its arrow",
       [](QWidget* w, QVBoxLayout* c) {
         auto* combo = new QComboBox(w);
         combo->addItems({u"Default"_s, u"English"_s});
         combo->setStyleSheet(u"QComboBox{color:#101010;background:transparent;border:1px solid white;}"_s);
         c->addWidget(combo);
       },
       {{u"combo"_s, u"Default"_s}},
       {u"Default"_s}},
      {"a disabled button is dimmed on purpose",
       [](QWidget* w, QVBoxLayout* c) {
         auto* button = new QPushButton(u"Apply"_s, w);
         button->setStyleSheet(u"QPushButton:disabled{color:#3a3a3a;background:#333333;border:none;}"_s);
         button->setEnabled(false);
         c->addWidget(button);
       },
       {{u"button"_s, u"Apply"_s}},
       {}},
      {"texts under a dialog's mask are not read",
       [](QWidget* w, QVBoxLayout* c) {
         c->addWidget(label(u"Behind"_s, Qt::black, w));
         auto* mask = new Mask(w);
         mask->setGeometry(0, 0, 320, 240);
         mask->raise();
       },
       {},
       {}},
      {"a table's cells and headers",
       [](QWidget* w, QVBoxLayout* c) {
         auto* model = new QStandardItemModel(1, 1, w);
         model->setHorizontalHeaderLabels({u"Device"_s});
         model->setItem(0, 0, new QStandardItem(u"Work laptop"_s));
         auto* table = new QTableView(w);
         table->setModel(model);
         table->verticalHeader()->hide();
         table->setStyleSheet(u"QTableView{background:#FFFFFF;color:#F4F4F4;}"_s);
         c->addWidget(table);
       },
       {{u"header"_s, u"Device"_s}, {u"cell"_s, u"Work laptop"_s}},
       {u"Work laptop"_s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto window = darkWindow(c.fill);
    Readings texts = readingsOf(contrast_check::checkWindow(window.get()));
    std::sort(texts.read.begin(), texts.read.end());
    std::vector<std::pair<QString, QString>> expected = c.texts;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(texts.read, expected);
    EXPECT_EQ(texts.low, c.low);
  }
}

TEST(ContrastCheckTest, MarksAreReadFromTheRendering) {
  struct Case {
    const char* name;
    std::function<void(QWidget*, QVBoxLayout*)> fill;
    std::vector<std::pair<QString, QString>> marks;  // kind and name of each one checked
    std::vector<QString> low;                        // the marks listed low
  };
  const QColor nearGrey(0x38, 0x38, 0x38);
  const std::vector<Case> cases{
      {"an icon in its background's colour is low",
       [&](QWidget* w, QVBoxLayout* c) { c->addWidget(iconButton(u"Search"_s, squareIcon(kDarkGrey, 18), w)); },
       {{u"icon"_s, u"Search"_s}},
       {u"Search"_s}},
      {"a white icon on dark grey is not",
       [&](QWidget* w, QVBoxLayout* c) { c->addWidget(iconButton(u"Search"_s, squareIcon(Qt::white, 18), w)); },
       {{u"icon"_s, u"Search"_s}},
       {}},
      {"a shape in nearly its background's colour is low, whatever strokes stand out on it",
       [&](QWidget* w, QVBoxLayout* c) { c->addWidget(iconButton(u"Refresh"_s, squareIcon(nearGrey, 18, Qt::white), w)); },
       {{u"icon"_s, u"Refresh"_s}},
       {u"Refresh"_s}},
      {"a pale box in a frame that stands out is seen by its frame",
       [&](QWidget* w, QVBoxLayout* c) { c->addWidget(new FramedBox(Qt::white, kDarkGrey.lighter(104), kDarkGrey, 2, w)); },
       {{u"icon"_s, u"Select"_s}},
       {}},
      // As an unchecked box of a light menu on the row the pointer shades: its face a little
      // apart from the row, its thin outline reading.
      {"a box whose face stands out a little is seen by its thin smoothed frame",
       [&](QWidget* w, QVBoxLayout* c) {
         c->addWidget(new FramedBox(QColor(0x72, 0x76, 0x74), Qt::white, QColor(0xED, 0xED, 0xED), 1.5, w));
       },
       {{u"icon"_s, u"Select"_s}},
       {}},
      {"and one whose thin frame does not read is low",
       [&](QWidget* w, QVBoxLayout* c) { c->addWidget(new FramedBox(QColor(0x6A, 0x6A, 0x6A), kDarkGrey.lighter(125), kDarkGrey, 1.5, w)); },
       {{u"icon"_s, u"Select"_s}},
       {u"Select"_s}},
      {"a pictured label drawn nearly in its background's colour is low",
       [&](QWidget* w, QVBoxLayout* c) {
         auto* picture = new QLabel(w);
         picture->setPixmap(squareIcon(nearGrey, 16).pixmap(16, 16));
         picture->setToolTip(u"Help"_s);
         c->addWidget(picture);
       },
       {{u"icon"_s, u"Help"_s}},
       {u"Help"_s}},
      {"a tab painted as an icon and its underline",
       [&](QWidget* w, QVBoxLayout* c) { c->addWidget(new IconTab(nearGrey, w)); },
       {{u"tab"_s, u"Recent sessions"_s}},
       {u"Recent sessions"_s}},
      {"a check box whose box is drawn in what it stands on",
       [&](QWidget* w, QVBoxLayout* c) {
         auto* box = new QCheckBox(u"Mute"_s, w);
         box->setStyleSheet(u"QCheckBox{color:white;} QCheckBox::indicator{background:#333333;border:1px solid #333333;}"_s);
         c->addWidget(box);
       },
       {{u"check"_s, u"Mute"_s}},
       {u"Mute"_s}},
      {"an icon beside a button's words",
       [&](QWidget* w, QVBoxLayout* c) {
         auto* button = new QPushButton(squareIcon(kDarkGrey, 18), u"Send"_s, w);
         button->setStyleSheet(u"QPushButton{background:#333333;color:white;border:none;padding:6px;}"_s);
         c->addWidget(button);
       },
       {{u"icon"_s, u"Send"_s}},
       {u"Send"_s}},
      {"the words of a row that keeps the room of a picture it has not are no mark",
       [&](QWidget* w, QVBoxLayout* c) {
         QPixmap room(18, 18);
         room.fill(Qt::transparent);
         auto* button = new QPushButton(QIcon(room), u"Proxy"_s, w);
         button->setStyleSheet(u"QPushButton{background:#333333;color:white;border:none;padding:6px;}"_s);
         c->addWidget(button);
       },
       {},
       {}},
      {"a disabled control's mark is read, not held to the bar",
       [&](QWidget* w, QVBoxLayout* c) {
         QToolButton* button = iconButton(u"Delete"_s, squareIcon(kDarkGrey, 18), w);
         button->setEnabled(false);
         c->addWidget(button);
       },
       {{u"icon"_s, u"Delete"_s}},
       {}},
      {"marks under a dialog's mask are not read",
       [&](QWidget* w, QVBoxLayout* c) {
         c->addWidget(iconButton(u"Search"_s, squareIcon(kDarkGrey, 18), w));
         auto* mask = new Mask(w);
         mask->setGeometry(0, 0, 320, 240);
         mask->raise();
       },
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto window = darkWindow(c.fill);
    const Readings marks = readingsOf(contrast_check::checkMarks(window.get()));
    EXPECT_EQ(marks.read, c.marks);
    EXPECT_EQ(marks.low, c.low);
  }
}

TEST(ContrastCheckTest, IsAStepOfTheSnapshotTool) {
  const ParsedSnapshotArguments parsed = parseSnapshotArguments({u"--settings"_s, u"general"_s, u"--contrast"_s, u"--cm"_s});
  ASSERT_TRUE(parsed.arguments) << parsed.error.toStdString();
  const std::vector<SnapshotStep> steps{{SnapshotStep::Kind::Settings, u"general"_s}, {SnapshotStep::Kind::Contrast, {}}};
  EXPECT_EQ(parsed.arguments->steps, steps);
  EXPECT_EQ(parsed.arguments->launchArguments, QStringList{u"--cm"_s});
}

TEST(ContrastCheckTest, LinesListTheLowTextsAndMarksThenTheCount) {
  const auto window = darkWindow([](QWidget* w, QVBoxLayout* c) {
    c->addWidget(label(u"Theme"_s, QColor(0x20, 0x20, 0x20), w));
    c->addWidget(label(u"Dark"_s, Qt::white, w));
    c->addWidget(iconButton(u"Search"_s, squareIcon(kDarkGrey, 18), w));
    c->addWidget(iconButton(u"Home"_s, squareIcon(Qt::white, 18), w));
  });
  window->setWindowTitle(u"Settings - Marovane"_s);
  const QStringList lines = contrast_check::contrastLines({window.get()});
  ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
  EXPECT_TRUE(lines[0].startsWith(u"low-contrast: label Theme 1."_s)) << lines[0].toStdString();
  EXPECT_EQ(lines[1], u"low-contrast: mark \"Settings - Marovane\" icon \"Search\" 1.00"_s);
  EXPECT_EQ(lines[2], u"contrast: 2 texts and 2 marks checked, 2 low"_s);
}

}  // namespace
