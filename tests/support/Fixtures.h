// SPDX-License-Identifier: MIT
// The shared fixtures: a fresh Program per test with its own runtime, a
// rules file in a scratch folder that is the working directory, and a look
// at what a window shows the moment it appears.
#pragma once

#include "forms/qt/QtBackend.h"
#include "screens/Program.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace support {

// Deletes the windows closed so far, as the event loop would.
void flushDeletes();

// Object names of the top-level windows on screen, sorted.
QStringList shownWindows();

// The Qt backend of the tests' programs and runtimes, made once.
forms::qt::QtBackend& backend();

// A control's key as the form's table gives it: its name, and the array
// index in brackets, such as "Op(2)" or "Text1"; empty for a widget that is
// none of the form's controls.
QString keyOf(const forms::Form& form, const QWidget* control);

// The control of the form's open window with that key; nullptr when there is
// none.
QWidget* findControl(const forms::Form& form, const QString& key);

// The result record as texts: the item, then the five answers.
QStringList record(const quiz::ResultRecord& r);

// A seed of quiz::Random under which the first draw is `itemNo`.
std::uint64_t seedDrawing(std::int32_t itemNo);

// Writes `bytes` to the file at `path`, replacing it; false when it cannot.
[[nodiscard]] bool writeFile(const QString& path, const QByteArray& bytes);

// A scratch folder that is the working directory while the object lives.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    // Writes `bytes` to the file `name` in the folder; false when it cannot.
    [[nodiscard]] bool write(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir dir_;
    QString previous_;
};

// The rules file's name, in the working directory.
inline const QString kRulesFileName = QStringLiteral("Vorbix12-HLP.TXT");

// Rules files of the program-level tests: two sections, "first rules" in
// the first and "second rules" in the second, and one changed section.
inline const QByteArray kTwoSectionRules = "#One\r\nfirst rules\r\n#Two\r\nsecond rules\r\n";
inline const QByteArray kChangedRules = "#Changed\r\nchanged rules\r\n";

// A scratch working directory for the rules file.
class RulesDir : public ScratchDir {
public:
    // Writes the rules file; the test fails when it cannot.
    void write(const QByteArray& bytes) const;
};

// One Program per test, with a runtime of its own. Test classes take it in
// beside QObject and call make() from init() and drop() from cleanup().
struct ProgramFixture {
    std::unique_ptr<Program> program;

    void make();
    void drop();
};

// A fresh program per test, run in a scratch folder of its own that holds the
// test's rules file.
struct ProgramInRulesDir {
    ProgramFixture fx;
    std::unique_ptr<RulesDir> rules;

    void make();
    void make(const QByteArray& rulesFile);
    void drop();
};

// The text a control puts on screen, as the player reads it; null for a
// control without text.
QString shownText(const QWidget* control);

// The base of a test class whose every test function gets a fresh Program,
// run in a scratch folder of its own that holds `rulesFile` as the rules file
// (none for a null one). The program uses the Japanese default font.
class ProgramTest : public QObject, protected ProgramInRulesDir {
    Q_OBJECT
public:
    explicit ProgramTest(QByteArray rulesFile = {}) : rulesFile_(std::move(rulesFile)) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();

private:
    QByteArray rulesFile_;
};

// What a top-level window shows at the moment it is first displayed.
struct Sight {
    QString title;
    QStringList texts;  // of every control that is on screen
};

// Records the sight of every window as it is shown, while it lives.
class FirstSight final : public QObject {
public:
    FirstSight();
    ~FirstSight() override;

    std::map<QString, std::vector<Sight>> sights;  // by window name

    bool eventFilter(QObject* o, QEvent* e) override;
};

}  // namespace support
