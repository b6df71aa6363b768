// What a terminal must do for the console: show the screen model, deliver
// keys as PC key strings, drop typed-ahead keys and sound the error tone.
// Key strings: "" when none waits, one character for an ordinary key (a
// letter typed on a UTF-8 keyboard arrives as its code page 437 byte), or
// character 0 followed by the scan code for an extended key ("\0H" is Up).
#pragma once

#include <chrono>
#include <string>

#include "console/screen_buffer.h"

namespace kyn {

struct Cursor {
  int row = 1;
  int column = 1;
  bool visible = false;
};

class Terminal {
 public:
  virtual ~Terminal() = default;
  virtual void present(const ScreenBuffer& screen, Cursor cursor) = 0;
  // Waits at most `timeout` for a key; returns "" when none came.
  virtual std::string poll_key(std::chrono::milliseconds timeout) = 0;
  // True when a key has already arrived and waits to be read (keys typed
  // ahead, a held-down key, a paste); it stays waiting.
  virtual bool key_waiting() { return false; }
  virtual void flush_input() = 0;
  virtual void beep() = 0;
};

// Extended keys as the console delivers them.
namespace keys {
inline const std::string kUp{"\0H", 2};
inline const std::string kDown{"\0P", 2};
inline const std::string kPageUp{"\0I", 2};
inline const std::string kPageDown{"\0Q", 2};
inline const std::string kHome{"\0G", 2};
inline const std::string kEnd{"\0O", 2};
inline const std::string kLeft{"\0K", 2};
inline const std::string kRight{"\0M", 2};
inline const std::string kDelete{"\0S", 2};
inline const std::string kF1{"\0;", 2};
inline const std::string kF2{"\0<", 2};
inline const std::string kF3{"\0=", 2};
inline const std::string kEsc{"\x1b"};
inline const std::string kEnter{"\r"};
inline const std::string kBackspace{"\b"};
}  // namespace keys

}  // namespace kyn
