// The path rules of both kinds of side, and the checks of the paths a peer names for a download.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>

#include "utils/download_paths/download_paths.h"
#include "utils/path_rules/path_rules.h"

namespace marovane::ui {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(PathRulesTest, JoinSplitParentAndRelativeByEachSidesRules) {
  const PathRules posix(false), windows(true);
  EXPECT_EQ(posix.join(u"/a"_s, u"b"_s), u"/a/b"_s);
  EXPECT_EQ(posix.join(u"/"_s, u"b"_s), u"/b"_s);
  EXPECT_EQ(posix.join(u"/a"_s, u"/b"_s), u"/b"_s);
  EXPECT_EQ(windows.join(u"C:\\a"_s, u"b"_s), u"C:\\a\\b"_s);
  EXPECT_EQ(windows.join(u"/"_s, u"C:"_s), u"C:"_s);
  EXPECT_EQ(windows.split(u"C:/a\\b"_s), (QStringList{u"C:\\"_s, u"a"_s, u"b"_s}));
  EXPECT_EQ(posix.dirname(u"/a/b/"_s), u"/a"_s);
  EXPECT_EQ(posix.dirname(u"/a"_s), u"/"_s);
  EXPECT_EQ(posix.dirname(u"/"_s), u"/"_s);
  EXPECT_EQ(posix.dirname(u"a"_s), u"."_s);
  EXPECT_EQ(windows.dirname(u"C:\\a\\b"_s), u"C:\\a"_s);
  EXPECT_EQ(posix.relative(u"/a/b/c"_s, u"/a"_s), u"b/c"_s);
  EXPECT_EQ(posix.relative(u"/a"_s, u"/a/b"_s), u".."_s);
  EXPECT_EQ(posix.relative(u"/a"_s, u"/a/"_s), u"."_s);
  EXPECT_EQ(windows.relative(u"c:\\DATA\\x"_s, u"C:\\data"_s), u"x"_s);  // names compare without case
  EXPECT_TRUE(posix.isWithin(u"/a/b"_s, u"/a/b/c"_s));
  EXPECT_FALSE(posix.isWithin(u"/a/b"_s, u"/a/bc"_s));
  EXPECT_FALSE(posix.isWithin(u"/a/b"_s, u"/a/b"_s));
  EXPECT_EQ(posix.normalize(u"/a/./b/../c//"_s), u"/a/c"_s);
  EXPECT_EQ(posix.normalize(u"/../x"_s), u"/x"_s);
}

TEST(DownloadPathsTest, NamesFromThePeerMustBeNamesHere) {
  struct Case {
    QString name;
    bool posix;
    bool windows;
  };
  const Case cases[] = {{u""_s, false, false},      {u"."_s, false, false},        {u".."_s, false, false},
                        {u"a/b"_s, false, false},   {u"a:b"_s, true, false},       {u"a\\b"_s, true, false},
                        {u"name."_s, true, false},  {u"name "_s, true, false},     {u"ok.txt"_s, true, true},
                        {u"a\0b"_s, false, false},  {u"star*"_s, true, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(DownloadPaths::validName(c.name, false), c.posix) << c.name.toStdString();
    EXPECT_EQ(DownloadPaths::validName(c.name, true), c.windows) << c.name.toStdString();
  }
}

TEST(DownloadPathsTest, AFoldersEmptyFoldersMapBelowTheTargetOrAreRefused) {
  struct Case {
    QString sourceBase, remoteDir, targetBase;
    bool targetWindows, sourceWindows;
    QString mapped;  // "" for a refusal
  };
  const Case cases[] = {
      {u"/peer/album"_s, u"/peer/album"_s, u"/here/album"_s, false, false, u"/here/album"_s},
      {u"/peer/album"_s, u"/peer/album/a/b"_s, u"/here/album"_s, false, false, u"/here/album/a/b"_s},
      {u"C:\\album"_s, u"c:/Album\\sub dir"_s, u"/here/album"_s, false, true, u"/here/album/sub dir"_s},
      {u"/peer/album"_s, u"/peer/album/x:y"_s, u"C:\\album"_s, true, false, u""_s},
      {u"/peer/album"_s, u"/peer/other"_s, u"/here/album"_s, false, false, u""_s},
      {u"/peer/album"_s, u"/peer/album/../other"_s, u"/here/album"_s, false, false, u""_s},
      {u"/peer/album"_s, u"/peer/album/a\0b"_s, u"/here/album"_s, false, false, u""_s},
  };
  for (const Case& c : cases) {
    auto mapped = DownloadPaths::mapDirectory(c.sourceBase, c.remoteDir, c.targetBase, c.targetWindows, c.sourceWindows);
    if (c.mapped.isEmpty()) {
      ASSERT_FALSE(mapped) << c.remoteDir.toStdString();
      EXPECT_EQ(mapped.error().message, u"Invalid download directory: "_s + c.remoteDir);
    } else {
      ASSERT_TRUE(mapped) << c.remoteDir.toStdString();
      EXPECT_EQ(*mapped, c.mapped);
    }
  }
}

TEST(DownloadPathsTest, ATargetThatPassesThroughALinkIsRefusedWithTheLinksPath) {
  QTemporaryDir base, elsewhere;
  QDir().mkpath(base.filePath(u"album/real"_s));
  const QString link = base.filePath(u"album/linked"_s);
  ASSERT_EQ(::symlink(elsewhere.path().toUtf8().constData(), link.toUtf8().constData()), 0);
  EXPECT_FALSE(DownloadPaths::ensureNoLinks(base.path(), base.filePath(u"album/real/new/deeper"_s)));
  auto refused = DownloadPaths::ensureNoLinks(base.path(), link + u"/inside"_s);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->message, u"Download directory contains a link: "_s + link);
  auto outside = DownloadPaths::ensureNoLinks(base.filePath(u"album"_s), elsewhere.path());
  ASSERT_TRUE(outside);
  EXPECT_EQ(outside->message, u"Invalid download directory: "_s + elsewhere.path());
}

}  // namespace
}  // namespace marovane::ui
