/*
 * Converts shortcuts between text and packed codes, and colours between TColor and QColor. A
 * shortcut holds the key code in its low byte and the modifiers in its top bits, and both text
 * directions share one table of key names. Unknown names become 0 and unnamed keys become empty
 * text, so callers can test for either.
 */
#include "uitypes.h"

#include <QStringList>

namespace {

struct KeyName {
    int key;
    const char *name;
};

// Names as shortcuts are written in menus ("Ctrl+Del", "Ins", "Enter").
const KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},   {VK_TAB, "Tab"},     {VK_RETURN, "Enter"},  {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"}, {VK_PRIOR, "PgUp"},  {VK_NEXT, "PgDn"},     {VK_END, "End"},
    {VK_HOME, "Home"},   {VK_LEFT, "Left"},   {VK_UP, "Up"},         {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},   {VK_INSERT, "Ins"},  {VK_DELETE, "Del"},    {VK_ADD, "+"},
    {VK_SUBTRACT, "-"},
};

int KeyFromName(const QString &name)
{
    const QString n = name.trimmed();
    for (const KeyName &k : kKeyNames)
        if (n.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return k.key;
    // These longer spellings are read but not written: Insert gives VK_INSERT, which is written
    // back as Ins.
    if (n.compare(QLatin1String("Insert"), Qt::CaseInsensitive) == 0)
        return VK_INSERT;
    if (n.compare(QLatin1String("Delete"), Qt::CaseInsensitive) == 0)
        return VK_DELETE;
    if (n.compare(QLatin1String("Escape"), Qt::CaseInsensitive) == 0)
        return VK_ESCAPE;
    if (n.compare(QLatin1String("Return"), Qt::CaseInsensitive) == 0)
        return VK_RETURN;
    // F3 gives 0x70 + 3 - 1 = 0x72, while F13 falls through to 0. A lone F is left for the letter
    // case below.
    if (n.size() >= 2 && (n[0] == QLatin1Char('F') || n[0] == QLatin1Char('f'))) {
        bool ok = false;
        const int f = n.mid(1).toInt(&ok);
        if (ok && f >= 1 && f <= 12)
            return VK_F1 + f - 1;
    }
    if (n.size() == 1) {
        const QChar c = n[0].toUpper();
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return c.unicode();
    }
    return 0;
}

QString KeyToName(int key)
{
    for (const KeyName &k : kKeyNames)
        if (k.key == key)
            return QLatin1String(k.name);
    if (key >= VK_F1 && key <= VK_F12)
        return QStringLiteral("F%1").arg(key - VK_F1 + 1);
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return QString(QChar(key));
    return QString();
}

}  // namespace

TShortCut ShortCut(int key, TShiftState shift)
{
    // Cut to the low byte so that stray bits of the key cannot pass for modifiers.
    TShortCut sc = TShortCut(key & 0xFF);
    if (shift & ssShift)
        sc |= scShift;
    if (shift & ssCtrl)
        sc |= scCtrl;
    if (shift & ssAlt)
        sc |= scAlt;
    return sc;
}

TShortCut TextToShortCut(const QString &text)
{
    QString rest = text.trimmed();
    TShortCut mods = 0;
    // Prefixes come off in any order and letter case: "Ctrl+Shift+S" and "shift+ctrl+s" both give
    // 0x6053.
    for (;;) {
        if (rest.startsWith(QLatin1String("Ctrl+"), Qt::CaseInsensitive)) {
            mods |= scCtrl;
            rest = rest.mid(5);
        } else if (rest.startsWith(QLatin1String("Shift+"), Qt::CaseInsensitive)) {
            mods |= scShift;
            rest = rest.mid(6);
        } else if (rest.startsWith(QLatin1String("Alt+"), Qt::CaseInsensitive)) {
            mods |= scAlt;
            rest = rest.mid(4);
        } else {
            break;
        }
    }
    const int key = KeyFromName(rest);
    // An unknown key drops the modifiers as well, so no shortcut consists of modifiers alone.
    return key ? TShortCut(key | mods) : TShortCut(0);
}

QString ShortCutToText(TShortCut shortCut)
{
    const QString name = KeyToName(shortCut & 0xFF);
    if (name.isEmpty())
        return QString();
    QString text;
    // The order is fixed whatever the input was, so 0x6053 is written "Shift+Ctrl+S".
    if (shortCut & scShift)
        text += QLatin1String("Shift+");
    if (shortCut & scCtrl)
        text += QLatin1String("Ctrl+");
    if (shortCut & scAlt)
        text += QLatin1String("Alt+");
    return text + name;
}

QColor ToQColor(TColor color)
{
    // Both are positive numbers, so they must be caught before the byte split below, which would
    // turn clNone into white and clDefault into black. The invalid QColor stands for no colour of
    // its own.
    if (color == clNone || color == clDefault)
        return QColor();
    // System colours have the top bit set, which makes them negative in a signed 32-bit TColor.
    // Those without a case of their own get the light grey of the default.
    if (color < 0) {
        switch (color) {
        case clScrollBar: return QColor(0xC8, 0xC8, 0xC8);
        case clMenu: return QColor(0xF0, 0xF0, 0xF0);
        case clWindow: return QColor(0xFF, 0xFF, 0xFF);
        case clWindowFrame: return QColor(0x64, 0x64, 0x64);
        case clMenuText:
        case clWindowText:
        case clCaptionText:
        case clBtnText: return QColor(0, 0, 0);
        case clHighlight: return QColor(0x33, 0x99, 0xFF);
        case clHighlightText: return QColor(0xFF, 0xFF, 0xFF);
        case clBtnFace: return QColor(0xF0, 0xF0, 0xF0);
        case clBtnShadow: return QColor(0xA0, 0xA0, 0xA0);
        case clGrayText: return QColor(0x6D, 0x6D, 0x6D);
        case clInfoBk: return QColor(0xFF, 0xFF, 0xE1);
        default: return QColor(0xF0, 0xF0, 0xF0);
        }
    }
    // Red sits in the lowest byte: 0xF0CAA6 gives red 0xA6, green 0xCA, blue 0xF0.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor FromQColor(const QColor &color)
{
    // System colours do not survive a round trip: clWindow comes back as clWhite, and an invalid
    // QColor as black.
    return RGBColor(color.red(), color.green(), color.blue());
}
