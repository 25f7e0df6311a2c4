// Words of every script are found where they stand, and only there.
#include "SearchFixture.h"
#include "platform/Ansi.h"
#include "search/CaseFold.h"
#include "search/SearchPattern.h"

#include <random>

namespace qel {
namespace {

// Bodies as word processors write them: bytes in the code page of the font's charset, or \uN.
constexpr const char* kRussian = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}}\\f0 "
                                 "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2, \\'ec\\'e8\\'f0! Hello \\'c4\\'e0\\par}";
constexpr const char* kGreek =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset161 Arial;}}\\f0 "
    "\\'ca\\'e1\\'eb\\'e7\\'ec\\'dd\\'f1\\'e1 \\'ea\\'fc\\'f3\\'ec\\'e5, \\'cf\\'c4\\'cf\\'d3\\par}";
constexpr const char* kJapanese =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset128 MS Mincho;}}\\f0 "
    "\\'93\\'8c\\'8b\\'9e\\'82\\'cc\\'93\\'56\\'8b\\'43\\'82\\'cd\\'90\\'b0\\'82\\'ea\\par}";
constexpr const char* kPolish = "{\\rtf1\\ansi\\uc1 \\u321?\\u243?d\\u378? i Krak\\u243?w}";

struct TCase {
  const char* pattern;
  bool caseSensitive;
  Names found;
};

class UnicodeSearch : public SearchFixture {
protected:
  UnicodeSearch() {
    AddNote("ru", kRussian);
    AddNote("el", kGreek);
    AddNote("ja", kJapanese);
    AddNote("pl", kPolish);
    AddNote("en", "{\\rtf1 Hello world}");
  }
  void Check(const TCase* begin, const TCase* end) {
    Search.SetNoteMemoActive1(true);
    for (const TCase* c = begin; c != end; ++c) {
      Search.SetNoteMemo1(c->pattern);
      Search.SetNoteMemoCaseSensitive(c->caseSensitive);
      Search.Search("Notes");
      EXPECT_EQ(Notes(), c->found) << c->pattern << (c->caseSensitive ? " (case)" : "");
    }
  }
};

// Fault: every letter outside Windows-1252 was "?", so any word of as many letters was found.
TEST_F(UnicodeSearch, AWordIsFoundInItsNoteAndAnAbsentWordOfTheSameLengthNowhere) {
  const TCase cases[] = {
      {"мир", false, {"ru"}},   {"мор", false, {}},   {"Привет", true, {"ru"}},      {"Пкивет", true, {}},
      {"κόσμε", false, {"el"}}, {"νύχτα", false, {}}, {"Καλημέρα", true, {"el"}},    {"Καλημάρα", true, {}},
      {"天気", false, {"ja"}},  {"雨雲", false, {}},  {"晴れ", true, {"ja"}},        {"晴る", true, {}},
      {"Łódź", true, {"pl"}},   {"Łódż", true, {}},   {"Kraków", true, {"pl"}},      {"Krakow", true, {}},
      {"?", false, {}},         {"Да", true, {"ru"}}, {"Hello", true, {"ru", "en"}},
  };
  Check(std::begin(cases), std::end(cases));
}

TEST_F(UnicodeSearch, IgnoringCaseFoldsCyrillicGreekAndLatinLetters) {
  const TCase cases[] = {
      {"ПРИВЕТ", false, {"ru"}},
      {"ПРИВЕТ", true, {}},
      {"привет", false, {"ru"}},
      {"привет", true, {}},
      {"дА", false, {"ru"}},
      {"дА", true, {}},
      {"ΚΑΛΗΜΈΡΑ", false, {"el"}},
      {"ΚΑΛΗΜΈΡΑ", true, {}},
      {"καλημέρα", false, {"el"}},
      {"καλημέρα", true, {}},
      // Final sigma folds to sigma: the capitals ΟΔΟΣ are found as the word written small.
      {"οδος", false, {"el"}},
      {"οδος", true, {}},
      {"ΟΔΟΣ", true, {"el"}},
      // An accent is no case: without the tonos the word is another.
      {"ΚΑΛΗΜΕΡΑ", false, {}},
      {"łÓDŹ", false, {"pl"}},
      {"łÓDŹ", true, {}},
  };
  Check(std::begin(cases), std::end(cases));
}

// The words of a pattern are alternatives, cut at spaces only, each found as a run of letters.
TEST_F(UnicodeSearch, WordsOfAnyScriptAreAlternativesFoundAsRunsOfLetters) {
  const TCase cases[] = {
      {"мор 天気", false, {"ja"}}, // the first word absent, the second found
      {"мор天気", false, {}},      // no space: one word, absent
      {"ир", false, {"ru"}},       // part of a word
      {"天気は晴", false, {"ja"}}, {"мир Hello", true, {"ru", "en"}},
      {"мир\tмир", false, {}}, // a tab does not cut words
      {"  ", false, {}},
  };
  Check(std::begin(cases), std::end(cases));
}

// Names and file names are Windows-1252; the search compares them in Unicode.
// Fault: the text of footnotes, comments and text boxes was never searched. Notes, endnotes,
// comments and text boxes are found where they stand; headers and footers are not searched.
TEST_F(UnicodeSearch, NotesCommentsAndTextBoxesAreSearchedHeadersAreNot) {
  AddNote("parts", "{\\rtf1\\ansi\\uc1{\\header Kopfzeile\\par}{\\footer Fu\\'dfzeile}Body{\\super\\chftn}{\\footnote"
                   "\\pard\\plain{\\super\\chftn} Fu\\'dfnote \\u1052?\\u1080?\\u1088?}{\\footnote\\ftnalt Endnotiz}"
                   "\\chatn{\\*\\annotation Kommentar{\\v verborgen}}{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}"
                   "{\\sv 202}}{\\shptxt Textfeld\\par zwei}}}{\\*\\bkmkstart Lesezeichen}\\par}");
  const TCase cases[] = {
      {"Fußnote", true, {"parts"}},    {"мир", false, {"parts", "ru"}}, {"endnotiz", false, {"parts"}},
      {"kommentar", false, {"parts"}}, {"Textfeld", true, {"parts"}},   {"zwei", true, {"parts"}},
      {"Body", true, {"parts"}},       {"Kopfzeile", false, {}},        {"Fußzeile", false, {}},
      {"verborgen", false, {}},        {"Lesezeichen", false, {}},      {"shapeType", false, {}},
  };
  Check(std::begin(cases), std::end(cases));
}

TEST_F(UnicodeSearch, Windows1252FieldsAreComparedInUnicode) {
  TNoteItem* cafe = AddNote("Caf\xE9 \x8A"
                            "koda");
  TSheetItem* sheet = AddSheet("R\xE9sum\xE9s");
  Project.AssignNoteToSheet(cafe, sheet);
  AddAttachment(cafe, "\x80 prices", "C:\\Docs\\\xC9T\xC9.pdf");
  const struct {
    const char* pattern;
    Names notes, sheets, attachments;
  } cases[] = {
      {"CAFÉ",
       {"Caf\xE9 \x8A"
        "koda"},
       {},
       {}},
      {"škoda",
       {"Caf\xE9 \x8A"
        "koda"},
       {},
       {}},
      {"résumés",
       {"Caf\xE9 \x8A"
        "koda"},
       {"R\xE9sum\xE9s"},
       {}},
      {"€", {}, {}, {"\x80 prices"}},
      {"été.PDF", {}, {}, {"\x80 prices"}},
      {"caf\xE9", {}, {}, {}}, // a Windows-1252 byte is no UTF-8 letter
  };
  for (const auto& c : cases) {
    Search.SetNoteCaption1(c.pattern);
    Search.SetNoteSheetCaption1(c.pattern);
    Search.SetSheetCaption1(c.pattern);
    Search.SetAttachmentCaption1(c.pattern);
    Search.SetAttachmentFileName1(c.pattern);
    for (auto active : {&TContainerSearch::SetNoteCaptionActive1, &TContainerSearch::SetNoteSheetCaptionActive1,
                        &TContainerSearch::SetSheetCaptionActive1, &TContainerSearch::SetAttachmentCaptionActive1,
                        &TContainerSearch::SetAttachmentFileNameActive1})
      (Search.*active)(true);
    Search.Search("Global");
    EXPECT_EQ(Notes(), c.notes) << c.pattern;
    EXPECT_EQ(Sheets(), c.sheets) << c.pattern;
    EXPECT_EQ(Attachments(), c.attachments) << c.pattern;
  }
}

TEST(CaseFold, CapitalsFoldToTheirSmallLettersAndNothingElseChanges) {
  const std::pair<char32_t, char32_t> cases[] = {
      {U'A', U'a'},
      {U'z', U'z'},
      {U'Ä', U'ä'},
      {U'×', U'×'},
      {U'ß', U'ß'},
      {U'ẞ', U'ß'},
      {U'Ÿ', U'ÿ'},
      {U'Š', U'š'},
      {U'Œ', U'œ'},
      {U'Ł', U'ł'},
      {U'ł', U'ł'},
      {U'Ź', U'ź'},
      {U'İ', U'i'},
      {U'ı', U'ı'},
      {U'I', U'i'},
      {U'Ș', U'ș'},
      {U'Ạ', U'ạ'},
      {U'Ё', U'ё'},
      {U'Я', U'я'},
      {U'Ӏ', U'ӏ'},
      {U'я', U'я'},
      {U'Ω', U'ω'},
      {U'Ά', U'ά'},
      {U'ς', U'σ'},
      {U'Σ', U'σ'},
      {U'Ἀ', U'ἀ'},
      {U'Ա', U'ա'},
      {U'Ａ', U'ａ'},
      {U'東', U'東'},
      {U'😀', U'😀'},
      // Latin Extended-B, -C and -D, Coptic, the ohm and angstrom signs, Cherokee (whose small
      // letters fold to capitals), Deseret, Georgian.
      {U'\u01A0', U'\u01A1'},
      {U'\u01AF', U'\u01B0'},
      {U'\u018F', U'\u0259'},
      {U'\u0181', U'\u0253'},
      {U'\u018A', U'\u0257'},
      {U'\u2C64', U'\u027D'},
      {U'\uA732', U'\uA733'},
      {U'\uA78B', U'\uA78C'},
      {U'\u2C80', U'\u2C81'},
      {U'\u2126', U'\u03C9'},
      {U'\u212B', U'\u00E5'},
      {U'\uAB70', U'\u13A0'},
      {U'\U00010400', U'\U00010428'},
      {U'\u10A0', U'\u2D00'},
      {U'\u1C90', U'\u10D0'},
  };
  for (auto [capital, small] : cases)
    EXPECT_EQ(FoldCase(capital), small) << std::hex << static_cast<uint32_t>(capital);
}

// What a search compares: NFC, folded when case is ignored; bytes that are no UTF-8 stay.
TEST(CaseFold, TextsAreComparedInNfcAndFoldedWhenCaseIsIgnored) {
  const struct {
    const char* text;
    bool fold;
    const char* form;
  } cases[] = {
      {"Cafe\u0301 CAFE\u0301", false, "Caf\u00E9 CAF\u00C9"}, // decomposed é composed
      {"Cafe\u0301 CAFE\u0301", true, "caf\u00E9 caf\u00E9"},
      {"TR\u01AF\u1EDCNG \u01A0n", true, "tr\u01B0\u1EDDng \u01A1n"},
      {"TRU\u031BO\u031B\u0300NG", true, "tr\u01B0\u1EDDng"}, // Ư and Ờ decomposed
      {"ΟΔΟΣ οδος", true, "οδοσ οδοσ"},
      {"ＡＢＣ", true, "ａｂｃ"},
      {"\u2126hm \u212B", true, "\u03C9hm \u00E5"},
      {"\u212B", false, "\u00C5"}, // the sign is the letter in NFC
      {"ПРИВЕТ \xFF\xC3 end", true, "привет \xFF\xC3 end"},
      {"e\xFF\u0301", false, "e\xFF\u0301"}, // a mark after a stray byte joins nothing
      {"plain ASCII", true, "plain ascii"},
      // Letters of Latin-1 go by table, until a mark that joins or reorders with them.
      {"\u00C0\u0323 x\u00C9\u0327", true, "\u1EA1\u0300 x\u0229\u0301"},
      {"\u00C0\u0323 x\u00C9\u0327", false, "\u1EA0\u0300 x\u0228\u0301"},
      {"\u00B5m \u00DF\u00C4\u00D7\u00FF", true, "\u03BCm \u00DF\u00E4\u00D7\u00FF"}, // micro is mu
      {"\u00C9\xFF\u0301 x\xC3", true, "\u00E9\xFF\u0301 x\xC3"},
      {"\xC3\x28\u00C9", true, "\xC3(\u00E9"},
  };
  for (const auto& c : cases) {
    std::string form;
    AppendSearchForm(c.text, c.fold, form);
    EXPECT_EQ(form, c.form) << c.text << (c.fold ? " folded" : "");
  }
}

// Texts of ASCII and Latin-1 letters, marks, other scripts and stray bytes in any order take
// the form they take when the library forms all of them (a Greek letter in front sends the
// whole text through it).
TEST(CaseFold, LettersByTableTakeTheFormTheLibraryGives) {
  const char* const pieces[] = {"a",      "Z",      " ",      "\u00C9", "\u00E9", "\u00DF", "\u00B5",
                                "\u00D7", "\u00C5", "\u0301", "\u0323", "\u0327", "\u030A", "\u03A3",
                                "\u0130", "\u212B", "\xFF",   "\xC3",   "\u1E9E", "\u00A0", "\u00BD"};
  std::mt19937 rnd(11);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (int k = static_cast<int>(rnd() % 12); k >= 0; --k)
      text += pieces[rnd() % std::size(pieces)];
    for (const bool fold : {false, true}) {
      std::string form, whole;
      AppendSearchForm(text, fold, form);
      AppendSearchForm("\u03A3 " + text, fold, whole);
      ASSERT_EQ(form, whole.substr(3)) << text << (fold ? " folded" : "");
    }
  }
}

// Words of the scripts the search once missed, found in bodies in either case, NFC or NFD.
TEST_F(UnicodeSearch, EveryScriptIsFoldedAndTextsCompareInNfc) {
  AddNote("vi", "{\\rtf1\\ansi\\uc1 \\u7912?N TR\\u431?\\u7900?NG}");  // ỨN TRƯỜNG
  AddNote("az", "{\\rtf1\\ansi\\uc1 \\u399?l\\u601? \\u385?\\u394?}"); // Ələ ƁƊ
  AddNote("nfd", "{\\rtf1\\ansi\\uc1 cafe\\u769? Ha\\u776?user}");     // café Häuser, decomposed
  AddNote("cop", "{\\rtf1\\ansi\\uc1 \\u11392?\\u11394? \\u8486? \\u8491? \\u5024?\\u5025? \\u-10239?\\u-9216?}");
  AddNote("hy", "{\\rtf1\\ansi\\uc1 \\u1329?\\u1330? \\u7312?\\u7313? \\u-223?\\u-222?}"); // ԱԲ ᲐᲑ ＡＢ
  const TCase cases[] = {
      {"\u1EE9n", false, {"vi"}},
      {"tr\u01B0\u1EDDng", false, {"vi"}},
      {"TR\u01AF\u1EDCNG", true, {"vi"}},
      {"tr\u01B0\u1EDDng", true, {}},
      {"\u0259l\u0259", false, {"az"}},
      {"\u04D9l\u04D9", false, {}},
      {"\u0253\u0257", false, {"az"}},
      {"\u0181\u018A", true, {"az"}},
      {"caf\u00E9", false, {"nfd"}},
      {"caf\u00E9", true, {"nfd"}},
      {"cafe\u0301", true, {"nfd"}},
      {"cafe", true, {}},
      {"cafe", false, {}},
      {"H\u00C4USER", false, {"nfd"}},
      {"\u2C81\u2C83", false, {"cop"}},
      {"\u2C81\u2C83", true, {}},
      {"\u03C9 \u00E5", false, {"cop"}},
      {"\u03A9 \u00C5", true, {"cop"}},
      {"\uAB70\uAB71", false, {"cop"}},
      {"\U00010428", false, {"cop"}},
      {"\u0561\u0562", false, {"hy"}},
      {"\u0561\u0562", true, {}},
      {"\u10D0\u10D1", false, {"hy"}},
      {"\uFF41\uFF42", false, {"hy"}},
  };
  Check(std::begin(cases), std::end(cases));
}

// The note window's Find compares as the search does and finds where in the text the match
// stands, also where normalisation changed the match's length. Fault: it used a plain find,
// which missed "İSTANBUL" for "istanbul" and a decomposed "café" for "café".
TEST(FindInText, FindsAsTheSearchComparesAndTellsWhereInTheText) {
  const struct {
    const char16_t* text;
    const char16_t* pattern;
    size_t from;
    bool caseSensitive;
    size_t start, end; // start == end: not found
  } cases[] = {
      {u"Flight to \u0130STANBUL", u"istanbul", 0, false, 10, 18},
      {u"Flight to \u0130STANBUL", u"istanbul", 0, true, 0, 0},
      {u"Flight to \u0130STANBUL", u"\u0130STANBUL", 0, true, 10, 18},
      {u"A cafe\u0301 here", u"caf\u00E9", 0, false, 2, 7}, // five code units in the text
      {u"A cafe\u0301 here", u"CAF\u00C9 h", 0, false, 2, 9},
      {u"A caf\u00E9 here", u"cafe\u0301", 0, true, 2, 6},
      {u"caf\u00E9 cafe\u0301!", u"caf\u00E9", 1, false, 5, 10}, // from a later place
      {u"caf\u00E9 cafe\u0301!", u"caf\u00E9", 10, false, 0, 0},
      {u"cafe\u0301", u"cafe", 0, false, 0, 0}, // the e carries the accent
      {u"x\u0301e\u0301", u"\u00E9", 0, false, 2, 4},
      {u"q\u0303x", u"q", 0, false, 0, 1}, // a mark nothing composes with
      {u"\u039F\u0394\u039F\u03A3 \u03BF\u03B4\u03BF\u03C2", u"\u03BF\u03B4\u03BF\u03C3 ", 0, false, 0, 5},
      {u"a\U0001F600B\u212B", u"b\u00E5", 0, false, 3, 5}, // past a surrogate pair; the angstrom sign
      {u"Stra\u00DFe", u"STRASSE", 0, false, 0, 0},
      {u"\u041C\u043E\u0441\u043A\u0432\u0430", u"\u043C\u043E\u0441", 0, false, 0, 3},
      {u"anything", u"", 0, false, 0, 0},
  };
  for (const auto& c : cases) {
    const std::optional<TTextMatch> found = FindInText(c.text, c.pattern, c.from, c.caseSensitive);
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    ASSERT_EQ(found.has_value(), c.start != c.end);
    if (!found) continue;
    EXPECT_EQ(found->Start, c.start);
    EXPECT_EQ(found->End, c.end);
  }
}

} // namespace
} // namespace qel
