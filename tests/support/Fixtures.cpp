// SPDX-License-Identifier: MIT
#include "tests/support/Fixtures.h"

#include "forms/qt/Controls.h"
#include "forms/qt/Fonts.h"
#include "quiz/Catalogue.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>

namespace support {

// Sets up and takes apart each test's surroundings and reads what its windows show. ProgramTest's
// init() enters a scratch folder, makes a Program there and then writes the rules file; cleanup()
// drops the Program before the folder. keyOf() and findControl() translate between widgets and
// keys by walking the form's table, and FirstSight gathers shownText() of a window's controls as
// the window is shown.
QString shownText(const QWidget* w)
{
    // As the form reads it, with the line breaks the player sees.
    QString text = forms::qt::textOf(w);
    // Null differs from empty: eventFilter() skips a null text but records an empty one.
    if (text.isNull())
        return text;  // a control without text
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

void flushDeletes()
{
    // Only deferred deletes are delivered, for every receiver; other posted events stay queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList shownWindows()
{
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            names << w->objectName();
    // Qt promises no order for topLevelWidgets(), so sorting makes the list comparable.
    names.sort();
    return names;
}

forms::qt::QtBackend& backend()
{
    static forms::qt::QtBackend qt;
    return qt;
}

namespace {

QString keyOfRow(const forms::Control& c)
{
    const QString name = QString::fromUtf8(c.name);
    // Index 0 gives the bare name: "Op" with index 2 becomes "Op(2)", with index 0 just "Op".
    return c.index != 0 ? QStringLiteral("%1(%2)").arg(name).arg(c.index) : name;
}

}  // namespace

QString keyOf(const forms::Form& form, const QWidget* control)
{
    // Without the null check, a null `control` would match a row whose own lookup gives null.
    for (const forms::Control& c : form.data().controls)
        if (control && forms::qt::controlOf(form, c.id, c.index) == control)
            return keyOfRow(c);
    return {};
}

QWidget* findControl(const forms::Form& form, const QString& key)
{
    for (const forms::Control& c : form.data().controls)
        if (keyOfRow(c) == key)
            return forms::qt::controlOf(form, c.id, c.index);
    return nullptr;
}

QStringList record(const quiz::ResultRecord& r)
{
    QStringList texts{QString::fromStdString(r.ResultItem)};
    for (std::size_t j = 1; j <= 5; ++j)
        texts << QString::fromStdString(r.AnswerTexts[j]);
    return texts;
}

std::uint64_t seedDrawing(std::int32_t itemNo)
{
    // A new generator per seed makes each draw a first one. `itemNo` must be a number DrawItemNo()
    // can give, since the search has no bound.
    for (std::uint64_t s = 1;; ++s) {
        quiz::Random r;
        r.seed(s);
        if (quiz::DrawItemNo(r) == itemNo)
            return s;
    }
}

ScratchDir::ScratchDir() : previous_(QDir::currentPath())
{
    QDir::setCurrent(dir_.path());
}

ScratchDir::~ScratchDir()
{
    // This runs before dir_ is destroyed, so the folder is no longer the working directory when it
    // is removed.
    QDir::setCurrent(previous_);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool ScratchDir::write(const QString& name, const QByteArray& bytes) const
{
    return writeFile(dir_.filePath(name), bytes);
}

void RulesDir::write(const QByteArray& bytes) const
{
    QVERIFY(ScratchDir::write(kRulesFileName, bytes));
}

void ProgramFixture::make()
{
    flushDeletes();
    program = std::make_unique<Program>(backend());
}

void ProgramFixture::drop()
{
    // Taking the program apart closes whatever the test left open; that is
    // no end of the program.
    program.reset();
    flushDeletes();
}

void ProgramInRulesDir::make()
{
    // Call drop() before making again: otherwise the old folder's destructor would run after the
    // new one was entered and switch the directory away from it.
    rules = std::make_unique<RulesDir>();
    fx.make();
}

void ProgramInRulesDir::make(const QByteArray& rulesFile)
{
    make();
    rules->write(rulesFile);
}

void ProgramInRulesDir::drop()
{
    fx.drop();
    rules.reset();
}

void ProgramTest::initTestCase()
{
    backend();  // the Japanese default font
}

void ProgramTest::init()
{
    // A null array means no file, while an empty one that is not null writes an empty file.
    if (rulesFile_.isNull())
        make();
    else
        make(rulesFile_);
}

void ProgramTest::cleanup()
{
    drop();
}

FirstSight::FirstSight()
{
    qApp->installEventFilter(this);
}

FirstSight::~FirstSight()
{
    qApp->removeEventFilter(this);
}

bool FirstSight::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::Show && o->isWidgetType()) {
        auto* w = static_cast<QWidget*>(o);
        if (w->isWindow()) {
            Sight s{w->windowTitle(), {}};
            // isVisibleTo() asks whether the child shows along with the window, leaving out
            // controls hidden on their own.
            for (QWidget* child : w->findChildren<QWidget*>())
                if (child->isVisibleTo(w) && !shownText(child).isNull())
                    s.texts << shownText(child);
            // A window shown twice gets two entries, in order.
            sights[w->objectName()].push_back(s);
        }
    }
    return false;
}

}  // namespace support
