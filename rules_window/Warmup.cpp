// SPDX-License-Identifier: MIT
#include "rules_window/Warmup.h"

#include "forms/Fonts.h"
#include "forms/IdleWork.h"
#include "rules_window/RulesWindow.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

void appendRange(QString& s, char16_t first, char16_t last)
{
    for (char16_t c = first; c <= last; ++c)
        s.append(QChar(c));
}

// Some 530 kanji that are frequent in Japanese text, the most frequent
// first, and then those of the first school year that are not among them.
constexpr char16_t FrequentKanji[] =
    u"日一国会人年大十二本中長出三同時政事自行社見月分議後前民生連五発間対上部東者党地"
    u"合市業内相方四定今回新場金員九入選立開手米力学問高代明実円関決子動京全目表戦経通"
    u"外最言氏現理調体化田当八六約主題下首意法不来作性的要用制治度務強気小七成期公持野"
    u"協取都和統以機平総加山思家話世受区領多県続進正安設保改数記院女初北午指権心界支第"
    u"産結百派点教報済書府活原先共得解名交資予川向際査勝面委告軍文反元重近千考判認画海"
    u"参売利組知案道信策集在件団別物側任引使求所次水半品昨論計死官増係感特情投示変打男"
    u"基私各始島直両朝革価式確村提運終挙果西勢減台広容必応演電歳住争談能無再位置企真流"
    u"格有疑口過局少放税検藤町常校料沢裁状工建語球営空職証土与急止送援供可役構木割聞身"
    u"費付施切由説転食比難防補車優夫研収断井何南石足違消境神番規術護展態導鮮備宅害配副"
    u"算視条幹独警宮究育席輸訪楽起万着乗店述残想線率病農州武声質念待試族象銀域助労例衛"
    u"然早張映限親額監環験追審商葉義伝働形景落欧担好退準賞訴辺造英被株頭技低毎医復仕去"
    u"姿味負閣韓渡失移差衆個門写評課末守若脳極種美岡影命含福蔵量望松非撃佐核観察整段横"
    u"融型白深字答夜製票況音申様財港識注呼渉達良響阪帰針専推誘右雨王火花貝休玉犬左糸耳"
    u"森青夕赤草竹虫天林";

// What Japanese text is mostly made of: ASCII, the Japanese punctuation,
// hiragana, katakana and full-width forms; for the text box also the
// characters of the program's own texts and the frequent kanji.
QString japaneseChars(bool forText, const QString& ownTexts)
{
    QString s;
    appendRange(s, 0x21, 0x7E);
    appendRange(s, 0x3001, 0x3003);  // not U+3004, which the Japanese fonts lack
    appendRange(s, 0x3005, 0x3015);
    appendRange(s, 0x3041, 0x3093);
    appendRange(s, 0x309B, 0x309E);
    appendRange(s, 0x30A1, 0x30F6);
    appendRange(s, 0x30FB, 0x30FE);
    appendRange(s, 0xFF01, 0xFF5E);
    if (!forText)
        return s;
    std::vector<bool> taken(0x10000, false);
    for (QChar c : s)
        taken[c.unicode()] = true;
    for (const QString& more : {ownTexts, QString::fromUtf16(FrequentKanji)})
        for (QChar c : more)
            if (!c.isSurrogate() && c.unicode() > 0x20 && !taken[c.unicode()]) {
                taken[c.unicode()] = true;
                s.append(c);
            }
    return s;
}

QString menuCaptions()
{
    QString s;
    for (const forms::Menu& m : THELP::Data.menus)
        s += QString::fromUtf8(m.caption);
    return s;
}

// The font of the rules window's first control of this kind.
QFont fontOf(forms::Kind kind)
{
    for (const forms::Control& c : THELP::Data.controls)
        if (c.kind == kind && c.font.face)
            return forms::font(c.font);
    return forms::defaultFont();
}

}  // namespace

void addRulesWindowWarmup(forms::IdleWork& work, std::function<QString()> ownTexts)
{
    work.addPlan([ownTexts = std::move(ownTexts)](forms::IdleWork& w) {
        // The program's first menu bar costs Qt more than the later ones, the
        // largest piece (some 4 ms): it comes first, right after the paint.
        w.add([] {
            QMenuBar bar;
            bar.setNativeMenuBar(false);
        });
        // The fonts, resolved one at a time: the window's default (menus and
        // button) and its controls' own; the text box's gets the kanji too.
        const QString own = ownTexts ? ownTexts() : QString();
        struct Face {
            const QFont* font;
            QString chars;  // the characters to draw in it
        };
        std::vector<Face> faces{{&w.keep(forms::defaultFont()), menuCaptions()}};
        for (const forms::Control& c : THELP::Data.controls)
            if (c.font.face)
                faces.push_back({&w.keep(forms::font(c.font)), japaneseChars(c.kind == forms::Kind::TextBox, own)});
        for (const Face& f : faces)
            w.add([font = f.font] { QFontMetrics(*font).height(); });
        for (const Face& f : faces)
            w.add([font = f.font] { forms::drawGlyphs(*font, QStringLiteral("あ")); });
        for (const Face& f : faces)
            w.add([font = f.font] { forms::drawGlyphs(*font, QStringLiteral("亜")); });

        w.add([] { THELP::Data.icon(); });
        w.add([] {
            QWidget window;
            auto* bar = new QMenuBar(&window);
            bar->setNativeMenuBar(false);
            QMenu* menu = nullptr;
            for (const forms::Menu& m : THELP::Data.menus) {
                const QString caption = QString::fromUtf8(m.caption);
                if (!m.parent.isSet())
                    menu = bar->addMenu(caption);
                else if (menu)
                    menu->addAction(caption)->setCheckable(true);
            }
            bar->resize(bar->sizeHint());
            forms::paintUnshown(bar);
        });
        // The text box in three pieces: made, given a text, painted.
        auto box = std::make_shared<std::unique_ptr<QPlainTextEdit>>();
        w.add([box] {
            *box = std::make_unique<QPlainTextEdit>();
            (*box)->setFont(fontOf(forms::Kind::TextBox));
            (*box)->setReadOnly(true);
            (*box)->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            (*box)->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            (*box)->resize(337, 257);
        });
        w.add([box] { (*box)->setPlainText(QStringLiteral("あア亜A")); });
        w.add([box] {
            forms::paintUnshown(box->get());
            box->reset();
        });
        w.add([] {
            QWidget window;
            auto* list = new QComboBox(&window);
            list->setFont(fontOf(forms::Kind::ComboBox));
            list->addItem(QStringLiteral("あ"));
            auto* button = new QPushButton(QStringLiteral("閉じる(&C)"), &window);
            button->setAutoDefault(false);
            window.resize(400, 100);
            list->setGeometry(8, 8, 257, 24);
            button->setGeometry(272, 8, 73, 25);
            forms::paintUnshown(&window);
        });
        // Then the glyphs, a few at a time: the small sets first.
        std::stable_sort(faces.begin(), faces.end(),
                         [](const Face& a, const Face& b) { return a.chars.size() < b.chars.size(); });
        for (const Face& f : faces)
            w.addGlyphs(*f.font, f.chars);
    });
}
