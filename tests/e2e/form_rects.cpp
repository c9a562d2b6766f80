// SPDX-License-Identifier: MIT
// Prints where every control of the program's windows lies, in pixels, as
// the backend lays it out from the form tables, so that the end-to-end
// scripts look at the right part of a screenshot without numbers of their
// own. One line per window, "<form> client <w>x<h>", and one per control,
// "<form> <control> <w>x<h>+<x>+<y>" from the top left of the client area;
// a control in a control array is named "<name>(<index>)".
#include "rules_window/RulesWindow.h"
#include "screens/Form1.h"
#include "screens/Form2.h"
#include "screens/Form3.h"

#include <cstdio>
#include <string>

namespace {

void print(const forms::FormData& form)
{
    using forms::toPixels;
    std::printf("%s client %dx%d\n", form.name, toPixels(form.clientWidth), toPixels(form.clientHeight));
    for (const forms::Control& c : form.controls) {
        // A control in a frame is placed from the frame's top left.
        int x = toPixels(c.left), y = toPixels(c.top);
        if (c.container != forms::ControlId{})
            for (const forms::Control& frame : form.controls)
                if (frame.id == c.container && frame.index == 0) {
                    x += toPixels(frame.left);
                    y += toPixels(frame.top);
                }
        std::string name = c.name;
        if (c.index)
            name += "(" + std::to_string(c.index) + ")";
        std::printf("%s %s %dx%d+%d+%d\n", form.name, name.c_str(), toPixels(c.width), toPixels(c.height), x, y);
    }
}

}  // namespace

int main()
{
    for (const forms::FormData* form : {&Form1::Data, &Form2::Data, &Form3::Data, &THELP::Data})
        print(*form);
}
