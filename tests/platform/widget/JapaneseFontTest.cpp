#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

namespace zent::test {
namespace {

// The Japanese the windows show (kanji, kana, half-width kana, full-width signs) is
// drawn with the CJK font that setup installs, found through fontconfig as the
// program finds it: every character has a glyph, none is the empty box of a font
// without it. The designed family is not on the machine; the fallback stands in.
TEST(JapaneseFontTest, TheWindowsJapaneseTextsHaveGlyphsFromTheInstalledCjkFont) {
    const QString text = QStringLiteral("許可マシンリスト（PC名／IPアドレス）ｵﾌﾟｼｮﾝ ﾛｸﾞ保存 ■使用しないでください。【 】");
    for (const QString& family : {QString(), QStringLiteral("ＭＳ Ｐゴシック")}) {
        SCOPED_TRACE(family.isEmpty() ? std::string("the default font") : family.toStdString());
        QFont font = QApplication::font();
        if (!family.isEmpty()) font.setFamily(family);
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        qsizetype glyphs = 0;
        bool cjk = false;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            for (const quint32 glyph : run.glyphIndexes()) EXPECT_NE(glyph, 0u) << run.rawFont().familyName().toStdString();
            glyphs += run.glyphIndexes().size();
            cjk = cjk || run.rawFont().familyName().contains(QStringLiteral("CJK"));
        }
        EXPECT_GE(glyphs, text.size() - 2);  // a few signs may join into one glyph
        EXPECT_TRUE(cjk);
    }
}

}  // namespace
}  // namespace zent::test
