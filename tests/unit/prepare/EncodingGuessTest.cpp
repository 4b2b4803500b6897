#include "EncodingGuess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Queries as a log holds them, one a line, in the encoding each is named for.
TEST(EncodingGuess, NamesTheEncodingTextThatIsNotUtf8LooksLike) {
    const struct {
        const char* text;
        const char* encoding;
    } cases[] = {
        {"caf\xE9 cr\xE8me\nM\xFCnchen stra\xDF" "e\n", "latin1"},
        {"caf\xE9\n\x93quoted\x94 \x80 5\n", "cp1252"},
        // 北京天气 搜索引擎 中国
        {"\xB1\xB1\xBE\xA9\xCC\xEC\xC6\xF8 \xCB\xD1\xCB\xF7\xD2\xFD\xC7\xE6 \xD6\xD0\xB9\xFA\n", "gb18030"},
        // 東京の天気 ひらがな カタカナ
        {"\x93\x8C\x8B\x9E\x82\xCC\x93\x56\x8B\x43 \x82\xD0\x82\xE7\x82\xAA\x82\xC8 \x83\x4A\x83\x5E\x83\x4A\x83\x69\n",
         "shift_jis"},
        {"\xC5\xEC\xB5\xFE\xA4\xCE\xC5\xB7\xB5\xA4 \xA4\xD2\xA4\xE9\xA4\xAC\xA4\xCA \xA5\xAB\xA5\xBF\xA5\xAB\xA5\xCA\n",
         "euc-jp"},
        // 서울 날씨 검색
        {"\xBC\xAD\xBF\xEF \xB3\xAF\xBE\xBE \xB0\xCB\xBB\xF6\n", "euc-kr"},
        // погода в москве поиск
        {"\xD0\xCF\xC7\xCF\xC4\xC1 \xD7 \xCD\xCF\xD3\xCB\xD7\xC5 \xD0\xCF\xC9\xD3\xCB\n", "koi8-r"},
        {"\xEF\xEE\xE3\xEE\xE4\xE0 \xE2 \xEC\xEE\xF1\xEA\xE2\xE5 \xEF\xEE\xE8\xF1\xEA\n", "windows-1251"},
        // Bytes no encoding here reads as its own script: no guess rather than a wrong one.
        {"\x80\x80\x80\x80\x80\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        EXPECT_EQ(guessEncoding(c.text).name, c.encoding);
    }
}

}  // namespace
