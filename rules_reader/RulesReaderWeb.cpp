// SPDX-License-Identifier: MIT
// Reading the rules file in the browser: the file of that name in the
// page's folder, fetched afresh at every reading (no cache), or a file that
// the player dropped on the rules window. The same size limit and the same
// explanations as on the desktop; the place named is the file's path on the
// web server.
//
// The reader is synchronous and the browser's fetch is not, so the program
// is built with Asyncify: fetchRulesFile suspends the running handler until
// the answer is in, and the page holds back the player's input meanwhile
// (forms/web/forms.js). A synchronous XMLHttpRequest would block the page
// and is deprecated on its main thread; fetching ahead of the opening would
// need the rules window to know about the network.
#include "rules_reader/RulesReader.h"

#include "rules_reader/RulesFailure.h"
#include "rules_reader/RulesReaderWeb.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include <emscripten.h>

namespace rules {
namespace {

using detail::explainFailure;
using detail::Failure;

struct Dropped {
    std::string name;
    std::string bytes;
};
std::optional<Dropped>& dropped()
{
    static std::optional<Dropped> file;
    return file;
}

// clang-format off
// Fetches the file `name` (relative to the page) into a buffer of malloc'd
// memory, at most limit + 1 bytes: *data and *size get it, *place the path
// on the server (malloc'd UTF-8). Gives the HTTP status, 0 when the network
// failed, -1 when the body broke off.
EM_ASYNC_JS(int, fetchRulesFile, (const char* name, double limit, char** data, double* size, char** place), {
    const hold = globalThis.VorbixForms;
    if (hold) hold.hold(true);
    const keep = (ptr, bytes) => {
        const p = _malloc(bytes.length + 1);
        HEAPU8.set(bytes, p);
        HEAPU8[p + bytes.length] = 0;
        HEAPU32[ptr >> 2] = p;
    };
    const url = new URL(UTF8ToString(name), document.baseURI);
    const path = decodeURIComponent(url.pathname);
    keep(place, new TextEncoder().encode(path));
    let status = 0;
    let chunks = [];
    let total = 0;
    try {
        const response = await fetch(url, {cache: "no-store"});
        status = response.status;
        if (response.ok) {
            const reader = response.body.getReader();
            for (;;) {
                const {done, value} = await reader.read();
                if (done) break;
                chunks.push(value);
                total += value.length;
                if (total > limit) { reader.cancel(); break; }
            }
        }
    } catch (e) {
        status = status === 0 ? 0 : -1;
    }
    const all = new Uint8Array(total);
    let at = 0;
    for (const c of chunks) { all.set(c, at); at += c.length; }
    keep(data, all);
    HEAPF64[size >> 3] = total;
    if (hold) hold.hold(false);
    return status;
});
// clang-format on

Failure statusFailure(int status)
{
    switch (status) {
    case 200: return Failure::None;
    case 404:
    case 410: return Failure::Missing;
    case 401:
    case 403: return Failure::NoPermission;
    case -1: return Failure::ReadFailed;
    default: return Failure::OpenFailed;
    }
}

}  // namespace

void setDroppedFile(std::string name, std::string bytes)
{
    dropped() = Dropped{std::move(name), std::move(bytes)};
}

std::filesystem::path dataFolderOf(const std::filesystem::path& programFolder)
{
    return programFolder;
}

void ReadRulesFile(SectionTable& table, const std::filesystem::path& path, const std::filesystem::path&)
{
    if (std::optional<Dropped> file = std::exchange(dropped(), std::nullopt)) {
        if (file->bytes.size() > MaxRulesFileBytes)
            explainFailure({file->name}, Failure::TooLarge, table);
        else
            readRules(file->bytes, table);
        return;
    }
    char* data = nullptr;
    char* place = nullptr;
    double size = 0;
    const int status = fetchRulesFile(path.c_str(), static_cast<double>(MaxRulesFileBytes), &data, &size, &place);
    const std::string bytes(data, static_cast<std::size_t>(size));
    const std::filesystem::path where = place;
    std::free(data);
    std::free(place);
    Failure failure = statusFailure(status);
    if (failure == Failure::None && bytes.size() > MaxRulesFileBytes)
        failure = Failure::TooLarge;
    if (failure == Failure::None)
        readRules(bytes, table);
    else
        explainFailure({where}, failure, table);
}

}  // namespace rules
