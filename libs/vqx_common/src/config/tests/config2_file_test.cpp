#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <toml++/toml.h>

#include "config/config.h"
#include "config/config2.h"
#include "config/config2_store.h"
#include "config/config_record.h"
#include "config/home_dir.h"
#include "config/paths.h"
#include "config/toml_guard.h"
#include "config/toml_read.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/log_capture.h"

namespace vqx::config {
namespace {

using testing::ConfigTestHome;
using testing::kept_aside;
using testing::LogCapture;
using testing::file_mode;
using testing::read_file;
using testing::write_file;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

class Config2File : public ConfigTestHome {
 protected:
  std::filesystem::path path() const {
    return home() / "Library/Preferences/com.tolbryn.Marovane/Marovane2.toml";
  }
  Config2 current() {
    return config2_record().read([](const Config2& record) { return record; });
  }
  // What a setter does: change the process-wide record and store it under the write lock.
  template <typename Change>
  void change(Change&& apply) {
    config2_record().write([&](Config2& record) {
      apply(record);
      Config2::store(record);
    });
  }
  std::vector<std::filesystem::path> files_beside() const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(path().parent_path())) found.push_back(entry.path());
    return found;
  }
};

TEST_F(Config2File, SecretsAreSealedOnDiskAndOpenInAFreshProcess) {
  change([](Config2& record) {
    record.unlock_pin = "1234";
    record.socks = Socks5Server{"127.0.0.1:1080", "u", "pw"};
  });

  ASSERT_EQ(path(), config_file_path("2"));
  EXPECT_EQ(file_mode(path()), 0600u);
  const std::string stored = read_file(path());
  const toml::table parsed = toml::parse(stored);
  EXPECT_THAT(parsed["unlock_pin"].value_or(std::string()), StartsWith("00"));
  EXPECT_THAT(parsed["socks"]["password"].value_or(std::string()), StartsWith("00"));
  EXPECT_EQ(parsed["socks"]["proxy"].value_or(std::string()), "127.0.0.1:1080");
  EXPECT_EQ(parsed["socks"]["username"].value_or(std::string()), "u");

  restart_process();
  const Config2 loaded = current();
  EXPECT_EQ(loaded.unlock_pin, "1234");
  ASSERT_TRUE(loaded.socks.has_value());
  EXPECT_EQ(loaded.socks->password, "pw");

  // Every seal takes a fresh nonce, yet an unchanged record leaves the file as it was.
  change([](Config2&) {});
  EXPECT_EQ(read_file(path()), stored);
}

TEST_F(Config2File, WritesTheFileInItsFixedLayout) {
  change([](Config2& record) {
    record.rendezvous_server = "rs.example:21116";
    record.nat_type = SYMMETRIC;
    record.serial = -3;
    record.socks = Socks5Server{"socks5://h:1080", "", ""};
    record.options = {{"b", "it's"}, {"a", "1"}, {"key with blank", "\n"}};
  });
  EXPECT_EQ(read_file(path()),
            "rendezvous_server = 'rs.example:21116'\n"
            "nat_type = 2\n"
            "serial = -3\n"
            "unlock_pin = ''\n"
            "\n"
            "[socks]\n"
            "proxy = 'socks5://h:1080'\n"
            "username = ''\n"
            "password = ''\n"
            "\n"
            "[options]\n"
            "a = '1'\n"
            "b = \"it's\"\n"
            "\"key with blank\" = \"\\n\"\n");

  change([](Config2& record) { record.socks.reset(); });
  const std::string without_proxy = read_file(path());
  EXPECT_EQ(without_proxy.find("socks"), std::string::npos);
  restart_process();
  EXPECT_FALSE(current().socks.has_value());
  EXPECT_EQ(current().options.at("b"), "it's");
}

struct ReadCase {
  std::string name;
  std::string content;
  Config2 expected;
  bool rejected;  // the whole file is refused: defaults and an error line
  std::string reason;
};

Config2 with(void (*fill)(Config2&)) {
  Config2 record;
  fill(record);
  return record;
}

// Dotted keys nest a value as deep as the text goes; written back, its tables are inline.
std::string grantsNested(std::size_t depth) {
  std::string key = "trusted_devices_v2";
  for (std::size_t i = 1; i < depth; ++i) key += ".a";
  return "rendezvous_server = 'rs'\n" + key + " = 1\n";
}

TEST_F(Config2File, ReadsWhatItCanAndRejectsOnlyWhatItMust) {
  Config2 keptAtTheLimit = with([](Config2& r) { r.rendezvous_server = "rs"; });
  TomlValue nested = TomlValue(1);
  for (std::size_t i = 0; i < kMaxKeptTomlNesting; ++i) nested = TomlValue(TomlValue::Table{{"a", nested}});
  keptAtTheLimit.trusted_devices_v2 = nested;
  const std::vector<ReadCase> cases = {
      {"byte-order mark", "\xEF\xBB\xBFrendezvous_server = 'rs'\n",
       with([](Config2& r) { r.rendezvous_server = "rs"; }), false, ""},
      {"wrong kinds read as defaults", "nat_type = '1'\nserial = 4294967296\nrendezvous_server = 5\nunlock_pin = 1\n",
       Config2{}, false, ""},
      {"negative and large 32-bit numbers", "nat_type = -7\nserial = 2147483647\n",
       with([](Config2& r) {
         r.nat_type = -7;
         r.serial = 2147483647;
       }),
       false, ""},
      {"a non-text option is left out, the others kept", "serial = 4\n[options]\na = 'x'\nb = 1\n",
       with([](Config2& r) {
         r.serial = 4;
         r.options = {{"a", "x"}};
       }),
       false, ""},
      {"socks keys: unknown skipped, missing empty", "[socks]\nproxy = 'p'\nextra = 1\nusername = 2\n",
       with([](Config2& r) { r.socks = Socks5Server{"p", "", ""}; }), false, ""},
      {"grants of any kind are read", "trusted_devices_v2 = { a = 1 }\n",
       with([](Config2& r) { r.trusted_devices_v2 = TomlValue(TomlValue::Table{{"a", TomlValue(1)}}); }), false, ""},
      {"grants nested as deep as is kept", grantsNested(kMaxKeptTomlNesting + 1), keptAtTheLimit, false, ""},
      {"grants nested too deep to load once stored read as invalid grants", grantsNested(kMaxTomlNesting),
       with([](Config2& r) {
         r.rendezvous_server = "rs";
         r.trusted_devices_v2 = TomlValue(TomlValue::Table{});
       }),
       false, ""},
      {"a key nested deeper than the parser is given", grantsNested(kMaxTomlNesting + 1), Config2{}, true,
       "Bad TOML data"},
      {"invalid TOML", "rendezvous_server = \n", Config2{}, true, "Bad TOML data"},
      {"a key given twice", "serial = 1\nserial = 2\n", Config2{}, true, "Bad TOML data"},
      {"socks that is not a table", "serial = 3\nsocks = 'proxy'\n", Config2{}, true, "Bad TOML data"},
      {"bytes that are not UTF-8", "rendezvous_server = '\xFF'\n", Config2{}, true, "Failed to read configuration file"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    restart_process();
    write_file(path(), c.content);
    LogCapture log;
    EXPECT_EQ(current(), c.expected);
    if (c.rejected) {
      EXPECT_THAT(log.problems(), ElementsAre("Failed to load config '" + path().string() + "': " + c.reason));
    } else {
      EXPECT_THAT(log.problems(), IsEmpty());
    }
    // Loading never repairs or rewrites a file that holds no plain secret.
    EXPECT_EQ(read_file(path()), c.content);
    // What was read is stored in a form that loads again as the same record.
    const auto again = decode_config2(encode_config2(c.expected));
    ASSERT_TRUE(again) << again.error().message();
    EXPECT_EQ(*again, c.expected);
  }
}

TEST_F(Config2File, MissingFileGivesDefaultsSilentlyAndCreatesNothing) {
  LogCapture log;
  EXPECT_EQ(current(), Config2{});
  EXPECT_THAT(log.texts(), IsEmpty());
  EXPECT_FALSE(std::filesystem::exists(path().parent_path()));
}

TEST_F(Config2File, WithoutAHomeFolderLoadsAreSilentAndStoresFail) {
  set_home_dir_override(std::filesystem::path());
  LogCapture log;
  EXPECT_EQ(current(), Config2{});
  EXPECT_THAT(log.texts(), IsEmpty());
  change([](Config2& record) { record.serial = 1; });
  EXPECT_THAT(log.problems(),
              ElementsAre("Failed to store 2 config: Bad configuration directory: \"\" is a root or prefix"));
  set_home_dir_override(std::nullopt);
}

TEST_F(Config2File, FolderInPlaceOfTheFileIsNeverWritten) {
  std::filesystem::create_directories(path());
  LogCapture log;
  EXPECT_EQ(current(), Config2{});
  change([](Config2& record) { record.serial = 9; });
  EXPECT_THAT(log.problems(),
              ElementsAre("Failed to load config '" + path().string() + "': Failed to read configuration file",
                          "Failed to read config2; skipping save: Failed to read configuration file"));
  EXPECT_TRUE(std::filesystem::is_directory(path()));
  EXPECT_EQ(files_beside().size(), 1u);
  EXPECT_EQ(current().serial, 9);  // the new value stays in force in memory
}

TEST_F(Config2File, UnknownKeysAreDroppedAtTheNextStore) {
  write_file(path(), "serial = 5\nview_only = 'Y'\n[extra]\nx = 1\n[options]\nzoom = 'Y'\n");
  change([](Config2& record) { record.serial = 6; });
  const toml::table stored = toml::parse(read_file(path()));
  EXPECT_EQ(stored["serial"].value_or(0), 6);
  EXPECT_FALSE(stored.contains("view_only"));
  EXPECT_FALSE(stored.contains("extra"));
  EXPECT_EQ(stored["options"]["zoom"].value_or(std::string()), "Y");
}

TEST_F(Config2File, RejectedFileIsKeptAsideBeforeAStoreReplacesIt) {
  const std::string hand_edited = "rendezvous_server = 'rs'\nunlock_pin = '00\n";  // unterminated string
  write_file(path(), hand_edited);
  LogCapture log;
  EXPECT_EQ(current(), Config2{});
  change([](Config2& record) { record.serial = 1; });

  EXPECT_EQ(toml::parse(read_file(path()))["serial"].value_or(0), 1);
  const auto kept = kept_aside(path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(read_file(kept.front()), hand_edited);
  EXPECT_EQ(file_mode(kept.front()), 0600u);
  EXPECT_THAT(log.problems(), ::testing::Contains("Invalid configuration file; saving settings without trust credentials"));

  // The replaced file is valid now, so later stores keep nothing more aside.
  change([](Config2& record) { record.serial = 2; });
  EXPECT_EQ(files_beside().size(), 2u);
}

// What stands in the file's place when it is no file of ours: read as an unreadable file, and
// moved aside (it cannot be copied) by the next store, which then writes a file of its own.
TEST_F(Config2File, PlantedFileIsRefusedAtOnceAndMovedAsideByTheNextStore) {
  struct Planted {
    std::string name;
    void (*plant)(const std::filesystem::path&);
    bool (*still_there)(const std::filesystem::path&);
  };
  const std::vector<Planted> cases = {
      {"a FIFO without a writer", [](const auto& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
       [](const auto& at) { return std::filesystem::is_fifo(at); }},
      {"a link to an endless device", [](const auto& at) { std::filesystem::create_symlink("/dev/zero", at); },
       [](const auto& at) { return std::filesystem::read_symlink(at) == "/dev/zero"; }},
      {"a file past the size limit",
       [](const auto& at) {
         write_file(at, "serial = 5\n");
         std::filesystem::resize_file(at, kMaxConfigFileBytes + 1);  // sparse
       },
       [](const auto& at) { return std::filesystem::file_size(at) == kMaxConfigFileBytes + 1; }},
  };
  for (const Planted& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(path().parent_path());
    std::filesystem::create_directories(path().parent_path());
    c.plant(path());
    restart_process();
    LogCapture log;
    EXPECT_EQ(current(), Config2{});
    EXPECT_THAT(log.problems(),
                ElementsAre("Failed to load config '" + path().string() + "': Failed to read configuration file"));

    change([](Config2& record) { record.serial = 1; });
    // Read only once it is a file: the test must not hang on what was planted either.
    ASSERT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path())));
    EXPECT_EQ(toml::parse(read_file(path()))["serial"].value_or(0), 1);
    const auto files = files_beside();
    ASSERT_EQ(files.size(), 2u);
    const auto& kept = files[0] == path() ? files[1] : files[0];
    EXPECT_THAT(kept.filename().string(), StartsWith("Marovane2.toml.rejected-"));
    EXPECT_TRUE(c.still_there(kept));
  }
}

// A value the read could not take is not destroyed by the next store: the file is kept aside
// first, an error names the field, and what did read stays.
TEST_F(Config2File, AStoreKeepsAsideWhatTheReadCouldNotTake) {
  const std::string hand_edited = "rendezvous_server = 5\nserial = 4\n[socks]\nproxy = 'p'\nusername = 1\n"
                                  "[options]\na = '1'\nb = 2\n";
  write_file(path(), hand_edited);
  LogCapture log;
  EXPECT_EQ(current().options, (std::map<std::string, std::string>{{"a", "1"}}));
  EXPECT_THAT(log.problems(), IsEmpty());  // reading alone changes nothing

  Config::set_option("c", "3");
  const toml::table stored = toml::parse(read_file(path()));
  EXPECT_EQ(stored["serial"].value_or(0), 4);
  EXPECT_EQ(stored["options"]["a"].value_or(std::string()), "1");
  EXPECT_EQ(stored["options"]["c"].value_or(std::string()), "3");
  const auto files = files_beside();
  ASSERT_EQ(files.size(), 2u);
  const auto& kept = files[0] == path() ? files[1] : files[0];
  EXPECT_EQ(read_file(kept), hand_edited);
  EXPECT_THAT(log.problems(), ElementsAre("Storing '" + path().string() +
                                          "' without the values it cannot read (rendezvous_server, socks.username, "
                                          "options.b); kept the file as '" + kept.string() + "'"));

  log.clear();
  Config::set_option("d", "4");
  EXPECT_EQ(files_beside().size(), 2u);
  EXPECT_THAT(log.problems(), IsEmpty());
}

TEST_F(Config2File, PlainSecretsInTheFileAreSealedByTheLoad) {
  write_file(path(), "unlock_pin = '1234'\n[socks]\nproxy = 'p'\nusername = 'u'\npassword = 'pw'\n");
  EXPECT_EQ(current().unlock_pin, "1234");
  EXPECT_EQ(current().socks->password, "pw");
  const toml::table stored = toml::parse(read_file(path()));
  EXPECT_THAT(stored["unlock_pin"].value_or(std::string()), StartsWith("00"));
  EXPECT_THAT(stored["socks"]["password"].value_or(std::string()), StartsWith("00"));
}

TEST_F(Config2File, SecretSealedElsewhereIsUnsetButNotLost) {
  change([](Config2& record) { record.unlock_pin = "1234"; });
  const std::string sealed = toml::parse(read_file(path()))["unlock_pin"].value_or(std::string());

  identity_->set_uid("another-machine-entirely-0000000");
  restart_process();
  LogCapture log;
  EXPECT_EQ(current().unlock_pin, "");
  EXPECT_THAT(log.problems(),
              ElementsAre("Failed to decrypt the stored unlock PIN on this machine; treating it as unset"));

  change([](Config2& record) { record.serial = 7; });
  EXPECT_EQ(toml::parse(read_file(path()))["unlock_pin"].value_or(std::string()), sealed);

  identity_->set_uid("0f2c6a1d9e8b4c7fa3d5e6b1c2d3e4f5");
  restart_process();
  EXPECT_EQ(current().unlock_pin, "1234");
  EXPECT_EQ(current().serial, 7);
}

TEST_F(Config2File, SecretTooLongToSealKeepsTheStoredOne) {
  change([](Config2& record) { record.unlock_pin = "1234"; });
  const std::string before = read_file(path());
  LogCapture log;
  change([](Config2& record) {
    record.unlock_pin = std::string(129, 'p');
    record.serial = 8;
  });
  EXPECT_THAT(log.problems(), ElementsAre("Refusing to store unlock PIN: Secret too long to seal: more than 128 "
                                          "characters; keeping the stored value"));
  const toml::table stored = toml::parse(read_file(path()));
  EXPECT_EQ(stored["unlock_pin"].value_or(std::string()),
            toml::parse(before)["unlock_pin"].value_or(std::string()));
  EXPECT_EQ(stored["serial"].value_or(0), 8);
}

TEST_F(Config2File, WholeRecordReplacementStoresOnlyChanges) {
  EXPECT_EQ(store_config2_with_grants(Config2{}).value_or(true), false);
  EXPECT_FALSE(std::filesystem::exists(path()));

  Config2 changed;
  changed.options = {{"enable-keyboard", "N"}};
  EXPECT_EQ(store_config2_with_grants(changed).value_or(false), true);
  EXPECT_EQ(current(), changed);
  EXPECT_EQ(toml::parse(read_file(path()))["options"]["enable-keyboard"].value_or(std::string()), "N");
  EXPECT_EQ(store_config2_with_grants(changed).value_or(true), false);

  // A store that fails is no replacement: the record keeps what it held, and the caller hears why.
  std::filesystem::remove(path());
  std::filesystem::create_directory(path());
  Config2 other = changed;
  other.serial = 5;
  const auto failed = store_config2_with_grants(other);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "Failed to read config2; skipping save: Failed to read configuration file");
  EXPECT_EQ(current(), changed);
}

}  // namespace
}  // namespace vqx::config
