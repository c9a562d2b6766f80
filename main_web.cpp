// SPDX-License-Identifier: MIT
// Vorbix in the browser: the same windows, as panels of the page
// (forms/web). The page's own event loop runs the program, so the program
// lives on past main(); a rules file dropped on the rules window is read
// at its next opening, which comes at once.
#include "forms/web/WebBackend.h"
#include "rules_reader/RulesReaderWeb.h"
#include "screens/Program.h"

#include <string>
#include <utility>

int main()
{
    static forms::web::WebBackend backend;
    static Program* program = new Program(backend);
    backend.onFileDropped([](const std::string& form, std::string name, std::string bytes) {
        if (form != THELP::Data.name)
            return;
        rules::setDroppedFile(std::move(name), std::move(bytes));
        program->thelp.close();
        program->thelp.show();
    });
    program->start();
    return 0;
}
