#pragma once

#include <QString>
#include <QtGlobal>

// Colours as stored in files: 32-bit values 0x00BBGGRR; system colours are
// 0xFF000000 + the system colour index.
using TColor = qint32;

namespace Colors {
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;
constexpr TColor sys(int index) { return TColor(0xFF000000u | unsigned(index)); }
inline constexpr TColor clWindow = sys(5);
inline constexpr TColor clWindowText = sys(8);
inline constexpr TColor clAppWorkSpace = sys(12);
inline constexpr TColor clBtnFace = sys(15);
inline constexpr TColor clBtnShadow = sys(16);
inline constexpr TColor clBtnHighlight = sys(20);
inline constexpr TColor cl3DDkShadow = sys(21);
inline constexpr TColor clInfoBk = sys(24);
} // namespace Colors

namespace ColorText {
// The colour's name where it has one, else "$" and eight hex digits.
QString ColorToString(TColor color);
// A name (any letter case) or a number, decimal or "$" hexadecimal.
bool TryStringToColor(const QString &text, TColor *color);
// As above; raises TKrvError for text that is neither.
TColor StringToColor(const QString &text);
// The 0x00RRGGBB value to paint with; system colours get fixed values.
quint32 ColorToRgb(TColor color);
}
