// The snapshot tool's contrast check: each visible text is read from the rendered window against
// what it is painted on.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>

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
    std::vector<std::pair<QString, QString>> texts;
    std::vector<QString> low;
    for (const CheckedText& text : contrast_check::checkWindow(window.get())) {
      texts.emplace_back(text.kind, text.text);
      if (text.low()) low.push_back(text.text);
    }
    std::sort(texts.begin(), texts.end());
    std::vector<std::pair<QString, QString>> expected = c.texts;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(low, c.low);
  }
}

TEST(ContrastCheckTest, IsAStepOfTheSnapshotTool) {
  const ParsedSnapshotArguments parsed = parseSnapshotArguments({u"--settings"_s, u"general"_s, u"--contrast"_s, u"--cm"_s});
  ASSERT_TRUE(parsed.arguments) << parsed.error.toStdString();
  const std::vector<SnapshotStep> steps{{SnapshotStep::Kind::Settings, u"general"_s}, {SnapshotStep::Kind::Contrast, {}}};
  EXPECT_EQ(parsed.arguments->steps, steps);
  EXPECT_EQ(parsed.arguments->launchArguments, QStringList{u"--cm"_s});
}

TEST(ContrastCheckTest, LinesListTheLowTextsThenTheCount) {
  const auto window = darkWindow([](QWidget* w, QVBoxLayout* c) {
    c->addWidget(label(u"Theme"_s, QColor(0x20, 0x20, 0x20), w));
    c->addWidget(label(u"Dark"_s, Qt::white, w));
  });
  const QStringList lines = contrast_check::contrastLines({window.get()});
  ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
  EXPECT_TRUE(lines[0].startsWith(u"low-contrast: label Theme 1."_s)) << lines[0].toStdString();
  EXPECT_EQ(lines[1], u"contrast: 2 texts checked, 1 low"_s);
}

}  // namespace
