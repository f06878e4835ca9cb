#pragma once
// Key bindings as the user reads and types them: "Ctrl+Shift+F7", "Alt+R.Arrow", "Ctrl+Q".
// Keys are virtual-key codes; the modifier byte is the one of the key map's rows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "shell/key_bindings.h"

namespace mirel {

struct BindingKey {
  std::uint8_t key = 0;
  std::uint8_t modifiers = 0;  // keymod bits
  bool operator==(const BindingKey&) const = default;
};

// The longest binding text taken from the user.
inline constexpr std::size_t kMaxBindingText = 69;

// The text of a binding; "<nothing>" (4577) for no key and no modifier. The changed mark does
// not show.
std::string DescribeBinding(BindingKey binding);
// A binding typed by the user. Combinations the system or the utilities keep are refused with
// messages 407 and 408; text naming no key beeps. Nothing when refused.
std::optional<BindingKey> ParseBinding(Host& host, std::string_view typed);
// A menu item's text showing a binding: the text up to its tab, a tab, the description.
std::string MenuTextWithBinding(std::string_view itemText, BindingKey binding);

}  // namespace mirel
