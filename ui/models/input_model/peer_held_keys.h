#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace marovane::ui {

// How a key went down on the peer: by its HID usage (the key-event form), by its platform codes
// (the raw form in map mode) or by its name (the raw form's other modes). Its release goes the
// same way.
enum class KeyRoute { usage, codes, name };

struct PeerKey {
  static PeerKey usage(int usage) { return {KeyRoute::usage, usage, 0, {}}; }
  static PeerKey codes(int platformCode, int positionCode, QString character) {
    return {KeyRoute::codes, platformCode, positionCode, std::move(character)};
  }
  static PeerKey named(QString name) { return {KeyRoute::name, 0, 0, std::move(name)}; }

  KeyRoute route = KeyRoute::usage;
  int code = 0;      // the usage's low 16 bits, or the platform code
  int position = 0;  // the position code of the codes route
  QString name;      // what the key went with: its character (codes) or its name (name)

  // Whether the peer takes both for one key: it tells keys apart by what each route sends.
  bool sameKey(const PeerKey& other) const;
};

// The keys this side pressed on the peer and has not let go of there, in the order they went
// down. The peer holds each one until it gets that key's up, whatever the local key does
// meanwhile, so losing the keyboard lets go of every one of them.
class PeerHeldKeys {
 public:
  // A key went down; again for a key already down (a repeat) it changes nothing.
  void pressed(PeerKey key);
  void released(const PeerKey& key);
  // Every key still down on the peer, the first pressed first; none are left down afterwards.
  std::vector<PeerKey> takeAll();
  bool empty() const { return keys_.empty(); }

 private:
  std::vector<PeerKey> keys_;
};

}  // namespace marovane::ui
