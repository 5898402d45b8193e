// Types shared by the screen layer: modal results, close actions, key codes and shift states,
// shortcuts, colours, cursors, alignment and the event handler signatures.
#pragma once

#include <QChar>
#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>

class TObject;
class TComponent;

// Modal results (values as the original's, so code may compare with numbers).
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;
constexpr TModalResult mrClose = 11;

enum TCloseAction { caNone, caHide, caFree, caMinimize };

// Shift state of a key or mouse event.
enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssDouble = 32 };
using TShiftState = unsigned;

// Virtual key codes as the handlers compare them (F3 is 114).
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;   // Alt
constexpr int VK_PAUSE = 0x13;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;   // Page Up
constexpr int VK_NEXT = 0x22;    // Page Down
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_F1 = 0x70;
constexpr int VK_F2 = 0x71;
constexpr int VK_F3 = 0x72;
constexpr int VK_F4 = 0x73;
constexpr int VK_F5 = 0x74;
constexpr int VK_F6 = 0x75;
constexpr int VK_F7 = 0x76;
constexpr int VK_F8 = 0x77;
constexpr int VK_F9 = 0x78;
constexpr int VK_F10 = 0x79;
constexpr int VK_F11 = 0x7A;
constexpr int VK_F12 = 0x7B;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
// Letters and digits are their upper-case character codes ('A' .. 'Z', '0' .. '9').

// Key characters as KeyPress handlers see them.
constexpr char16_t KEY_ENTER = 13;
constexpr char16_t KEY_ESC = 27;
constexpr char16_t KEY_BACKSPACE = 8;
constexpr char16_t KEY_TAB = 9;
constexpr char16_t KEY_CTRL_C = 3;
constexpr char16_t KEY_CTRL_V = 22;
constexpr char16_t KEY_CTRL_X = 24;

// Shortcuts: a key code with modifier bits.
using TShortCut = std::uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
TShortCut ShortCut(int key, TShiftState shift = 0);
// "Ctrl+S", "Ins", "Alt+Enter", "Ctrl+Del", "F3", "Esc", "Enter", "Ctrl+Ins" ...; 0 when unknown.
TShortCut TextToShortCut(const QString &text);
QString ShortCutToText(TShortCut shortCut);

// Colours: 0x00BBGGRR like the original, system colours with the high bit set.
using TColor = std::int32_t;
constexpr TColor RGBColor(int r, int g, int b) { return TColor(r | (g << 8) | (b << 16)); }
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clScrollBar = TColor(0x80000000);
constexpr TColor clMenu = TColor(0x80000004);
constexpr TColor clWindow = TColor(0x80000005);
constexpr TColor clWindowFrame = TColor(0x80000006);
constexpr TColor clMenuText = TColor(0x80000007);
constexpr TColor clWindowText = TColor(0x80000008);
constexpr TColor clCaptionText = TColor(0x80000009);
constexpr TColor clHighlight = TColor(0x8000000D);
constexpr TColor clHighlightText = TColor(0x8000000E);
constexpr TColor clBtnFace = TColor(0x8000000F);
constexpr TColor clBtnShadow = TColor(0x80000010);
constexpr TColor clGrayText = TColor(0x80000011);
constexpr TColor clBtnText = TColor(0x80000012);
constexpr TColor clInfoBk = TColor(0x80000018);
// The colour to paint with (system colours resolved to the platform's palette).
QColor ToQColor(TColor color);
TColor FromQColor(const QColor &color);

// Cursors.
enum TCursor { crDefault = 0, crArrow = -2, crHourGlass = -11, crSQLWait = -17, crHandPoint = -21 };

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TPosition { poDesigned, poDefault, poScreenCenter, poMainFormCenter, poOwnerFormCenter, poDesktopCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// Event handler signatures. Every event of every control is an assignable handler; screens
// bind them to their (virtual) handler methods, see TComponent::Handler.
using TNotifyEvent = std::function<void(TObject *Sender)>;
using TKeyPressEvent = std::function<void(TObject *Sender, QChar &Key)>;
using TKeyEvent = std::function<void(TObject *Sender, int &Key, TShiftState Shift)>;
using TCloseEvent = std::function<void(TObject *Sender, TCloseAction &Action)>;
using TCloseQueryEvent = std::function<void(TObject *Sender, bool &CanClose)>;
