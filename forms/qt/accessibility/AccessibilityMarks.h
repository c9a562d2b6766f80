// SPDX-License-Identifier: MIT
// The properties by which the forms layer marks widgets for its
// accessibility: set where a window is built, read where its accessible
// interfaces are made and its events handled.
#pragma once

namespace forms::qt::accessibility {

// A form's top-level window.
inline constexpr const char* WindowMark = "vorbixFormWindow";
// A form's window that has been closed for good: it says nothing more.
inline constexpr const char* ClosedMark = "vorbixClosedWindow";
// A multi-line text box whose paragraphs a screen reader reads whole.
inline constexpr const char* ReadWholeMark = "vorbixReadWhole";

}  // namespace forms::qt::accessibility
