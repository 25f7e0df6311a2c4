#include "ModelTestUtil.h"

#include "platform/Errors.h"

#include <algorithm>
#include <filesystem>
#include <functional>

using namespace qel;
using namespace qel::test;

namespace {

// A small project with every kind of item and field.
struct Sample {
  explicit Sample(TContainer& c) {
    TSheet main;
    main.Name = "Main";
    main.Description = "Line1\r\nLine2";
    s0 = c.AddSheet(main);
    TSheet inner;
    inner.Name = "Inner";
    inner.Color = -16777201;
    inner.Width = 500;
    inner.Height = 400;
    inner.Zoom = 120;
    inner.GridSize = 20;
    inner.Extra = 7;
    s1 = c.AddSheet(inner);

    TNote first;
    first.Name = "First";
    first.ImageFile = "/p/a.jpg";
    first.LogoPos = 4;
    first.Text = "{\\rtf1 a\\par}\r\nb";
    n0 = c.AddNote(first);
    TNote agg;
    agg.Name = "Agg";
    agg.Kind = 0;
    agg.Sheet = s1;
    agg.LogoFile = "logo.bmp";
    agg.ExtraFlag = 200;
    agg.Extra1 = -3;
    agg.Extra2 = 0;
    n1 = c.AddNote(agg);
    TNote third;
    third.Name = "Third";
    third.Width = 120;
    third.Height = 60;
    third.Color = clLime;
    n2 = c.AddNote(third);

    r0 = NewRelation(c, "leads to");
    NewPos(c, n0, s0, 10, 20);
    NewPos(c, n1, s0, 100, 20);
    NewPos(c, n2, s0);

    TAttachment doc;
    doc.Note = n0;
    doc.Caption = "Doc";
    doc.Location = "/p/doc.txt";
    doc.Text = "desc\r\nmore";
    c.AddAttachment(doc);
    TAttachment site;
    site.Note = n2;
    site.Caption = "Site";
    site.Location = "http://x";
    site.Kind = 1;
    c.AddAttachment(site);

    TLink link;
    link.Sheet = s0;
    link.FromNote = n0;
    link.ToNote = n1;
    link.Relation = r0;
    link.ToOffsetX = 10;
    link.ToOffsetY = 20;
    link.FromOffsetX = -5;
    link.FromOffsetY = -6;
    link.PenWidth = 3;
    link.Color = clRed;
    link.LineStyle = 0;
    c.AddLink(link);
  }
  TSheetItem *s0, *s1;
  TNoteItem *n0, *n1, *n2;
  TRelationItem* r0;
};

const std::string kSheets = "New0123456789\r\n" +
                            Line({"0", "Main", "16777215", "9999", "9999", "80", "10", "1", "Line1\xFELine2"}) +
                            Line({"1", "Inner", "-16777201", "500", "400", "120", "20", "7", ""});
const std::string kNotes =
    Line({"0", "First", "/p/a.jpg", "", "-1", "80", "50", "65535", "16", "4", "1", "10",
          "{\\rtf1 a\\par}\xFE"
          "b",
          "-1"}) +
    Line({"1", "Agg", "", "logo.bmp", "0", "80", "50", "65535", "-3", "0", "200", "0", "", "1"}) +
    Line({"2", "Third", "", "", "-1", "120", "60", "65280", "16", "0", "1", "10", "", "-1"});
const std::string kRelations = Line({"0", "leads to", "-1"});
const std::string kPositions =
    Line({"0", "0", "0", "10", "20"}) + Line({"1", "1", "0", "100", "20"}) + Line({"2", "2", "0", "-1", "-1"});
const std::string kAttachments =
    Line({"0", "0", "Doc", "/p/doc.txt", "desc\xFEmore", "0"}) + Line({"1", "2", "Site", "http://x", "", "1"});
const std::string kLinks = Line({"0", "0", "0", "1", "0", "10", "20", "-5", "-6", "2", "3", "255", "0", "1"});
// What a save of the sample writes into its project file.
const std::string kSampleCounts =
    "[Records]\r\nSheets=2\r\nNotes=3\r\nRelationTypes=1\r\nPositions=3\r\nAttachments=2\r\nLinks=1\r\n";

class DataFiles : public TempFolder {
protected:
  void WriteProject(const std::string& base, const std::string& sheets, const std::string& notes,
                    const std::string& relations = "", const std::string& positions = "",
                    const std::string& attachments = "", const std::string& links = "") {
    Write(base + "_Sht.dat", sheets);
    Write(base + "_Not.dat", notes);
    Write(base + "_Rel.dat", relations);
    Write(base + "_Pos.dat", positions);
    Write(base + "_Att.dat", attachments);
    Write(base + "_Lnk.dat", links);
  }
  void WriteSample(const std::string& base) {
    WriteProject(base, kSheets, kNotes, kRelations, kPositions, kAttachments, kLinks);
  }
  void ExpectSampleFiles(const std::string& base) {
    EXPECT_EQ(File(base + "_Sht.dat"), kSheets);
    EXPECT_EQ(File(base + "_Not.dat"), kNotes);
    EXPECT_EQ(File(base + "_Rel.dat"), kRelations);
    EXPECT_EQ(File(base + "_Pos.dat"), kPositions);
    EXPECT_EQ(File(base + "_Att.dat"), kAttachments);
    EXPECT_EQ(File(base + "_Lnk.dat"), kLinks);
  }
  FakeHost Host;
};

std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

} // namespace

TEST_F(DataFiles, SaveWritesTheExactBytes) {
  TContainer c;
  Sample sample(c);
  c.Save(Root + "plan.old.qel");
  ExpectSampleFiles("plan");
  EXPECT_FALSE(c.IsModified());
  EXPECT_EQ(c.Directory, Root);
  sample.n2->SetColor(clBlue);
  EXPECT_TRUE(c.IsModified());
}

// The project file a save writes carries each data file's record count, in a section of its
// own; the rest of the file stays as it was written, and a later save changes only the counts.
TEST_F(DataFiles, SaveWritesTheRecordCountsIntoTheProjectFile) {
  const std::string head = "[QEL]\r\nVersion=6.0\r\n[DEFAULTS]\r\nGrid=No\r\n";
  TContainer c;
  Sample sample(c);
  c.Save(Root + "plan.qel", [&] { Write("plan.qel", head); });
  ExpectSampleFiles("plan");
  EXPECT_EQ(File("plan.qel"), head + kSampleCounts);
  sample.n2->Delete(); // with its position and attachment
  c.Save(Root + "plan.qel", [&] { Write("plan.qel", File("plan.qel") + "[Other]\r\nKept=1\r\n"); });
  EXPECT_EQ(File("plan.qel"),
            head + "[Records]\r\nSheets=2\r\nNotes=2\r\nRelationTypes=1\r\nPositions=2\r\nAttachments=1\r\n"
                   "Links=1\r\n[Other]\r\nKept=1\r\n");
  TContainer back;
  back.Load(Root + "plan.qel");
  EXPECT_EQ(back.NoteCount(), 2);

  // A save whose journal cannot be written leaves the old files and the old counts.
  const std::string before = File("plan.qel");
  NewNote(c, "more");
  FileOperationFault = [](std::string_view op, const std::string& name) {
    return op == "write" && name.ends_with("_Save.journal");
  };
  EXPECT_THROW(c.Save(Root + "plan.qel", [] {}), EInOutError);
  FileOperationFault = nullptr;
  EXPECT_EQ(File("plan.qel"), before);
  TContainer again;
  again.Load(Root + "plan.qel");
  EXPECT_EQ(again.NoteCount(), 2);

  // Without a project file a save writes none.
  c.SaveDataFiles(Root + "bare.qel");
  EXPECT_FALSE(FileExists(Root + "bare.qel"));
}

// Fault: a data file that lost its last record at a line's end loaded without a word, one
// item short, and the next save made the loss permanent. A project file with counts now
// names the file that holds fewer (or more) records, and the project still opens as its files
// are (counts of an older program's save, or of a save stopped before its journal, may no
// longer fit); one without counts loads as before.
TEST_F(DataFiles, AFileWithMoreOrFewerRecordsThanCountedIsNamed) {
  auto cut = [](const std::string& bytes) { // the last record gone, at its line's end
    const size_t end = bytes.rfind("\r\n", bytes.size() - 3);
    return end == std::string::npos ? std::string() : bytes.substr(0, end + 2);
  };
  struct Case {
    std::string Suffix, Bytes, Expected;
    bool Counted = true, Refused = false;
  };
  const auto said = [this](const char* file, const char* counts) {
    return "The file " + Root + file + " holds " + counts + " (records lost or added)";
  };
  for (const Case& k :
       {Case{"_Sht", cut(kSheets), said("p_Sht.dat", "1 record, the project file counts 2"), true, true},
        Case{"_Not", cut(kNotes), said("p_Not.dat", "2 records, the project file counts 3"), true, true},
        Case{"_Rel", cut(kRelations), said("p_Rel.dat", "0 records, the project file counts 1"), true, true},
        Case{"_Pos", cut(kPositions), said("p_Pos.dat", "2 records, the project file counts 3")},
        Case{"_Att", cut(kAttachments), said("p_Att.dat", "1 record, the project file counts 2")},
        Case{"_Lnk", cut(kLinks), said("p_Lnk.dat", "0 records, the project file counts 1")},
        Case{"_Pos", kPositions + Line({"3", "0", "1", "5", "5"}),
             said("p_Pos.dat", "4 records, the project file counts 3")},
        Case{"_Pos", cut(kPositions), "", false}, Case{"_Lnk", cut(kLinks), "", false}, Case{"_Pos", kPositions, ""}}) {
    SCOPED_TRACE(k.Suffix + " " + k.Expected);
    WriteSample("p");
    Write("p" + k.Suffix + ".dat", k.Bytes);
    Write("p.qel", "[QEL]\r\nVersion=6.0\r\n" + (k.Counted ? kSampleCounts : std::string()));
    TContainer c;
    const std::string error = ErrorOf([&] { c.Load(Root + "p.qel"); });
    if (k.Refused) {
      // The files after it refer to the records it lost: that file is named.
      EXPECT_EQ(error + " @ " + c.FailedFile, "The file is damaged: it holds" +
                                                  k.Expected.substr(k.Expected.find(" holds ") + 6) + " @ " +
                                                  k.Expected.substr(9, k.Expected.find(" holds ") - 9));
      continue;
    }
    ASSERT_EQ(error, "no error");
    if (k.Expected.empty()) {
      EXPECT_EQ(c.RecoveryNote, "");
    } else {
      EXPECT_EQ(c.RecoveryNote.rfind(k.Expected, 0), 0u) << c.RecoveryNote;
    }
    // An import of it says so alike.
    TContainer into;
    NewNote(into, "own");
    ASSERT_EQ(ErrorOf([&] { into.Import(Root + "p.qel", into.ImportOffsets()); }), "no error");
    EXPECT_EQ(into.RecoveryNote.empty(), k.Expected.empty()) << into.RecoveryNote;
  }
}

TEST_F(DataFiles, LoadReadsBackEveryField) {
  WriteSample("plan");
  TContainer c;
  FakeProgress progress;
  c.ProgressBar = &progress;
  c.Load(Root + "plan.qel");
  EXPECT_EQ(progress.Min, 0);
  EXPECT_EQ(progress.Max, 6);
  EXPECT_EQ(progress.Positions, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(c.IsModified());
  EXPECT_EQ(c.FileName, "Noname.qel"); // the commands name the project, not Load
  EXPECT_EQ(c.Directory, Root);

  ASSERT_EQ(c.SheetCount(), 2);
  ASSERT_EQ(c.NoteCount(), 3);
  const TSheet& inner = c.GetSheet(1)->Data;
  EXPECT_EQ(inner.Color, -16777201);
  EXPECT_EQ(inner.Zoom, 120);
  EXPECT_EQ(inner.Extra, 7);
  EXPECT_EQ(c.GetSheet(0)->Data.Description, "Line1\r\nLine2");
  TNoteItem* first = c.GetNote(0);
  EXPECT_EQ(first->Data.Text, "{\\rtf1 a\\par}\r\nb");
  EXPECT_EQ(first->Data.ImageFile, "/p/a.jpg");
  EXPECT_EQ(first->Data.LogoPos, 4);
  EXPECT_EQ(first->GetAggregatedSheet(), nullptr);
  TNoteItem* agg = c.GetNote(1);
  EXPECT_TRUE(agg->IsAggregation());
  EXPECT_EQ(agg->GetAggregatedSheet(), c.GetSheet(1));
  EXPECT_EQ(agg->Data.ExtraFlag, 200);
  EXPECT_EQ(agg->Data.Extra1, -3);
  EXPECT_EQ(agg->LoadIndex, 1);
  EXPECT_FALSE(c.GetNote(2)->IsPlacedOn(c.GetSheet(0)));
  EXPECT_TRUE(c.GetNote(2)->IsAssignedTo(c.GetSheet(0)));
  EXPECT_EQ(c.GetAttachment(1)->Data.Kind, 1);
  EXPECT_EQ(c.GetAttachment(0)->Data.Text, "desc\r\nmore");
  EXPECT_EQ(c.GetAttachment(1)->GetNote(), c.GetNote(2));
  TLinkItem* link = c.GetLink(0);
  EXPECT_EQ(link->GetFromNote(), first);
  EXPECT_EQ(link->GetToNote(), agg);
  EXPECT_EQ(link->GetRelation(), c.GetRelation(0));
  EXPECT_EQ(link->Data.FromOffsetY, -6);
  EXPECT_EQ(link->Data.Color, clRed);
  EXPECT_EQ(link->Data.LineStyle, 0);

  c.Save(Root + "copy.qel"); // and the same bytes again
  ExpectSampleFiles("copy");
}

// The sheets file of an export numbers its sheets by their keys in the exported project, as
// its sheets index lists them. The other files' identifiers are their places.
TEST_F(DataFiles, SavingRenumbersIdentifiersAndKeepsReferences) {
  const std::string sheets = "New0123456789\r\n" + Line({"3", "A", "0", "10", "10", "80", "10", "1", ""}) +
                             Line({"7", "B", "0", "10", "10", "80", "10", "1", ""});
  const std::string notes = Line({"0", "N", "", "", "-1", "8", "5", "0", "16", "0", "1", "10", "", "-1"});
  WriteProject("in", sheets, notes, "", Line({"0", "0", "1", "2", "3"}));
  Write("in_shtX.dat", Line({"0", "3", ""}) + Line({"1", "7", ""}));
  TContainer c;
  c.Load(Root + "in.qel");
  EXPECT_EQ(c.GetSheet(0)->Data.ID, 3); // kept as read
  c.GetSheet(0)->Delete();
  c.Save(Root + "out.qel");
  EXPECT_EQ(File("out_Sht.dat"), "New0123456789\r\n" + Line({"0", "B", "0", "10", "10", "80", "10", "1", ""}));
  EXPECT_EQ(File("out_Pos.dat"), Line({"0", "0", "0", "2", "3"}));
}

// A project with many notes is written as a small one is: every note once, in order, under
// its new number, each aggregation note naming its sheet, also after deletions left holes.
TEST_F(DataFiles, ManyNotesAreWrittenInOrderWithTheirReferences) {
  TContainer c;
  TSheet sheet;
  sheet.Name = "Gone";
  TSheetItem* gone = c.AddSheet(sheet);
  sheet.Name = "Kept";
  TSheetItem* kept = c.AddSheet(sheet);
  constexpr int kNotes = 60003;
  std::vector<TNoteItem*> notes;
  for (int i = 0; i < kNotes; ++i) {
    TNote note;
    note.Name = "N" + std::to_string(i);
    note.Text = i % 7 == 0 ? "line\r\nbreak" : "";
    if (i % 10000 == 9999) {
      note.Kind = 0;
      note.Sheet = kept;
    }
    notes.push_back(c.AddNote(note));
  }
  for (int i : {0, 1, 30000, 45001})
    notes[size_t(i)]->Delete();
  gone->Delete(); // the kept sheet is now number 0
  c.Save(Root + "many.qel");
  const std::string bytes = File("many_Not.dat");
  std::vector<std::string> expected;
  int id = 0;
  for (TNoteItem* note : notes) {
    if (note == notes[0] || note == notes[1] || note == notes[30000] || note == notes[45001]) continue;
    const TNote& d = note->Data;
    expected.push_back(Line(
        {std::to_string(id++), d.Name, "", "", std::to_string(d.Kind), "80", "50", std::to_string(d.Color), "16", "0",
         "1", "10", d.Text.empty() ? std::string() : std::string("line\xFE") + "break", d.Kind == 0 ? "0" : "-1"}));
  }
  ASSERT_EQ(id, kNotes - 4);
  std::string joined;
  for (const std::string& line : expected)
    joined += line;
  // Compared by hand: a failure names where the bytes part (a diff of them would be huge).
  auto differ = std::mismatch(bytes.begin(), bytes.end(), joined.begin(), joined.end());
  EXPECT_TRUE(bytes == joined) << "first difference at byte " << (differ.first - bytes.begin()) << ": "
                               << std::string(differ.first, std::min(differ.first + 40, bytes.end()));
  TContainer back;
  back.Load(Root + "many.qel");
  ASSERT_EQ(back.NoteCount(), kNotes - 4);
  EXPECT_EQ(back.GetNote(kNotes - 5)->Data.Name, "N" + std::to_string(kNotes - 1));
  EXPECT_EQ(back.GetNote(9997)->GetAggregatedSheet(), back.GetSheet(0));
}

TEST_F(DataFiles, SaveUnderASearchFilterWritesEverything) {
  TContainer c;
  Sample sample(c);
  c.NotePool->Filtered = true;
  c.NotePool->ResetView();
  c.NotePool->ExcludeFromView(sample.n0);
  c.NotePool->ExcludeFromView(sample.n1);
  c.SheetPool->Filtered = true; // an empty view
  c.Save(Root + "plan.qel");
  ExpectSampleFiles("plan");
}

TEST_F(DataFiles, EmptyFilesGiveEmptyPools) {
  WriteProject("e", "", "");
  TContainer c;
  c.Load(Root + "e.qel");
  EXPECT_EQ(c.SheetCount(), 0);
  EXPECT_EQ(c.NoteCount(), 0);
  TContainer d;
  d.Save(Root + "none.qel");
  EXPECT_EQ(File("none_Sht.dat"), "New0123456789\r\n");
  EXPECT_EQ(File("none_Not.dat"), "");
  TContainer e;
  e.Load(Root + "none.qel");
  EXPECT_EQ(e.SheetCount(), 0);
}

TEST_F(DataFiles, LineRules) {
  // LF alone ends a line, a lone CR is dropped, 0x1A ends the file.
  const std::string rel = Rec({"0", "a\rb", "1"}) + "\n" + Rec({"1", "c", "2"}) + "\r\n" + Rec({"2", "d", "3"}) +
                          "\r\n\x1A" + Rec({"3", "e", "4"}) + "\r\n";
  WriteProject("l", "", "", rel);
  TContainer c;
  c.Load(Root + "l.qel");
  ASSERT_EQ(c.RelationCount(), 3);
  EXPECT_EQ(c.GetRelation(0)->Data.Name, "ab");
  EXPECT_EQ(c.GetRelation(2)->Data.Extra, 3);
  // Without a final line break the last line still counts.
  WriteProject("m", "", "", Rec({"0", "x", "1"}));
  TContainer d;
  d.Load(Root + "m.qel");
  EXPECT_EQ(d.RelationCount(), 1);
}

TEST_F(DataFiles, OlderSheetFormat) {
  const std::string sheets = Rec({"0", "Old", "255", "100", "100", "80", "10", "1", "one\xFE"}) + "\r\n" + "two\r\n" +
                             Rec({"1", "Empty", "0", "100", "100", "80", "10", "1", ""}) + "\r\n";
  WriteProject("o", sheets, "");
  TContainer c;
  c.Load(Root + "o.qel");
  ASSERT_EQ(c.SheetCount(), 2);
  EXPECT_EQ(c.GetSheet(0)->Data.Description, "one\r\ntwo\r\n");
  EXPECT_EQ(c.GetSheet(1)->Data.Description, "\r\n");
  EXPECT_EQ(c.GetSheet(1)->LoadIndex, 1);
}

TEST_F(DataFiles, MarkerMustMatchExactly) {
  WriteProject("k", "New0123456789 \r\n", "");
  TContainer c;
  EXPECT_EQ(ErrorOf([&] { c.Load(Root + "k.qel"); }), "'' is not a valid integer value");
}

TEST_F(DataFiles, OlderNoteFormatIsFoundOnAnyLine) {
  const std::string head = Rec({"", "N", "", "", "-1", "80", "50", "65535", "16", "0", "1", "10", ""});
  // The first body fits on one line; the second spans three, one line with a byte 0xFE inside.
  // The older format's identifiers need not be the places (they rise): they are kept as read.
  const std::string notes =
      "3" + head + "single\xFF-1\r\n" + "5" + head + "a\xFE" + "b\xFE\r\n" + "c\xFE\r\n" + "d\xFF" + "0\r\n";
  WriteProject("n", "New0123456789\r\n" + Line({"0", "S", "0", "9", "9", "80", "10", "1", ""}), notes);
  TContainer c;
  c.Load(Root + "n.qel");
  ASSERT_EQ(c.NoteCount(), 2);
  EXPECT_EQ(c.GetNote(0)->Data.Text, "single");
  EXPECT_EQ(c.GetNote(1)->Data.Text, "a\xFE"
                                     "b\r\nc\r\nd");
  EXPECT_EQ(c.GetNote(1)->GetAggregatedSheet(), c.GetSheet(0));
  EXPECT_EQ(c.GetNote(1)->Data.ID, 5);
}

// Fault: a folder where a data file belongs was reported as "File access denied", and an
// empty sheets file as a fault of the notes file that refers to its sheets. Fault too: after
// an empty sheets file every later failure, even one of a file that refers to no sheet or
// is missing, was put down to the sheets file.
TEST_F(DataFiles, DamageIsReportedAsWhatItIsInTheFileWhereItIs) {
  const std::string sheet = "New0123456789\r\n" + Line({"0", "S", "0", "99", "99", "80", "10", "1", ""});
  const std::string aggregation = Line({"0", "a", "", "", "0", "80", "50", "0", "16", "0", "1", "10", "", "0"});
  struct Case {
    std::string Sheets, Notes, Folder, Missing, Positions, Expected;
  };
  for (const Case& k :
       {Case{sheet, aggregation, "_Att", "", "", "A folder stands where the file belongs @ d_Att.dat"},
        Case{"", aggregation, "", "", "",
             "The sheets file is empty, though the project's other files refer to its sheets @ d_Sht.dat"},
        Case{"", "", "", "", "", "no error"},
        Case{"", "", "_Att", "", "", "A folder stands where the file belongs @ d_Att.dat"},
        Case{"", "", "", "_Lnk", "", "File not found @ d_Lnk.dat"},
        Case{"", "", "", "", Line({"0", "x", "0", "1", "1"}), "'x' is not a valid integer value @ d_Pos.dat"}}) {
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
    WriteProject("d", k.Sheets, k.Notes, "", k.Positions);
    if (!k.Folder.empty()) {
      std::filesystem::remove(Dir / ("d" + k.Folder + ".dat"));
      std::filesystem::create_directory(Dir / ("d" + k.Folder + ".dat"));
    }
    if (!k.Missing.empty()) std::filesystem::remove(Dir / ("d" + k.Missing + ".dat"));
    TContainer c;
    std::string error = "no error";
    try {
      c.Load(Root + "d.qel");
    } catch (const std::exception& e) {
      error = std::string(e.what()) + " @ " + ExtractFileName(c.FailedFile);
    }
    EXPECT_EQ(error, k.Expected);
  }
}

// Fault: a lost line of the sheets file loaded silently when the last sheet had nothing on
// it, moving every position and link of the sheets after it to the next sheet. Identifiers
// must now be the places, or the keys of an export's sheets index beside the file.
TEST_F(DataFiles, ALostSheetLineIsDamageButAnExportsKeysAreNot) {
  const auto sheet = [](const std::string& id, const std::string& name) {
    return Line({id, name, "0", "99", "99", "80", "10", "1", ""});
  };
  const std::string marker = "New0123456789\r\n";
  // Sheet "B" holds a note: with "A" lost, it would move onto "A"'s place.
  const std::string notes = Line({"0", "N", "", "", "-1", "8", "5", "0", "16", "0", "1", "10", "", "-1"});
  const std::string positions = Line({"0", "0", "1", "5", "5"});
  const auto index = [](std::initializer_list<int> keys) {
    std::string out;
    int i = 0;
    for (int key : keys)
      out += Line({std::to_string(i++), std::to_string(key), ""});
    return out;
  };
  struct Case {
    std::string Name, Sheets, Index, Expected;
  };
  const std::string damaged = "The file is damaged: ";
  for (const Case& k : {
           Case{"saved, a line lost", marker + sheet("0", "A") + sheet("2", "B") + sheet("3", "Empty"), "",
                damaged + "record 1 has the identifier 2 (a line doubled, lost or moved) @ s_Sht.dat:3"},
           Case{"saved, whole", marker + sheet("0", "A") + sheet("1", "B") + sheet("2", "Empty"), "", "B"},
           Case{"export", marker + sheet("0", "A") + sheet("4", "B") + sheet("9", "Empty"), index({0, 4, 9}), "B"},
           Case{"export without its index", marker + sheet("0", "A") + sheet("4", "B") + sheet("9", "Empty"), "",
                damaged + "record 1 has the identifier 4 (a line doubled, lost or moved) @ s_Sht.dat:3"},
           Case{"export, a line lost", marker + sheet("4", "B") + sheet("9", "Empty"), index({2, 4, 9}),
                damaged + "record 0 has the identifier 4 (a line doubled, lost or moved) @ s_Sht.dat:2"},
           Case{"export, its last line lost", marker + sheet("3", "A") + sheet("4", "B"), index({3, 4, 9}),
                damaged + "it holds 2 sheets, its export's sheets index 3 (a line lost) @ s_Sht.dat:3"},
           Case{"export, a line doubled", marker + sheet("3", "A") + sheet("4", "B") + sheet("4", "B"),
                index({3, 4, 9}),
                damaged + "record 2 has the identifier 4, its export's sheets index another (a line doubled, lost or "
                          "moved) @ s_Sht.dat:4"},
           Case{"export saved again, its index left", marker + sheet("0", "A") + sheet("1", "B") + sheet("2", "Empty"),
                index({0, 4, 9}), "B"},
           Case{"an index that is not one", marker + sheet("0", "A") + sheet("4", "B") + sheet("9", "Empty"),
                Line({"0", "0", ""}) + Line({"2", "4", ""}) + Line({"2", "9", ""}),
                damaged + "record 1 has the identifier 4 (a line doubled, lost or moved) @ s_Sht.dat:3"},
       }) {
    SCOPED_TRACE(k.Name);
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
    WriteProject("s", k.Sheets, notes, "", positions);
    if (!k.Index.empty()) Write("s_shtX.dat", k.Index);
    TContainer c;
    std::string result;
    try {
      c.Load(Root + "s.qel");
      result = c.GetPosition(0)->GetSheet()->Data.Name;
    } catch (const std::exception& e) {
      result = std::string(e.what()) + " @ " + ExtractFileName(c.FailedFile) + ":" + std::to_string(c.FailedLine);
    }
    EXPECT_EQ(result, k.Expected);
  }
  // Imported, the keys are shifted as the places are.
  WriteProject("x", marker + sheet("0", "A") + sheet("4", "B") + sheet("9", "Empty"), notes, "", positions);
  Write("x_shtX.dat", index({0, 4, 9}));
  TContainer c;
  NewSheet(c, "own");
  c.Import(Root + "x.qel", c.ImportOffsets());
  ASSERT_EQ(c.SheetCount(), 4);
  EXPECT_EQ(c.GetSheet(2)->Data.ID, 5);
  EXPECT_EQ(c.GetPosition(0)->GetSheet()->Data.Name, "B");
}

// Fault: the older multi-line formats checked nothing: a doubled line gave a note too many
// and a swapped pair loaded silently. Their identifiers must now rise.
TEST_F(DataFiles, OlderFormatsReportDoubledAndDisorderedIdentifiersWithTheirLine) {
  const auto oldSheet = [](const std::string& id, const std::string& text) {
    return Rec({id, "S" + id, "0", "99", "99", "80", "10", "1", text}) + "\r\n";
  };
  const auto oldNote = [](const std::string& id, const std::string& text) {
    return Rec({id, "N" + id, "", "", "-1", "80", "50", "0", "16", "0", "1", "10", text, "-1"}) + "\r\n";
  };
  const std::string twoLines = "one\xFE\r\ntwo", noSheets = "New0123456789\r\n";
  struct Case {
    std::string Name, Sheets, Notes, Expected;
  };
  const std::string damaged = "The file is damaged: the identifier ";
  for (const Case& k : {
           Case{"sheets rising with gaps", oldSheet("2", twoLines) + oldSheet("5", ""), "", "2 sheets, 0 notes"},
           Case{"sheet doubled", oldSheet("0", twoLines) + oldSheet("1", "") + oldSheet("1", ""), "",
                damaged + "1 follows 1 (a line doubled or moved) @ o_Sht.dat:4"},
           Case{"sheets swapped", oldSheet("1", "") + oldSheet("0", twoLines), "",
                damaged + "0 follows 1 (a line doubled or moved) @ o_Sht.dat:2"},
           Case{"notes rising with gaps", noSheets, oldNote("0", twoLines) + oldNote("7", twoLines),
                "0 sheets, 2 notes"},
           Case{"note doubled", noSheets, oldNote("0", twoLines) + oldNote("1", twoLines) + oldNote("1", twoLines),
                damaged + "1 follows 1 (a line doubled or moved) @ o_Not.dat:5"},
           Case{"notes swapped", noSheets, oldNote("1", twoLines) + oldNote("0", twoLines),
                damaged + "0 follows 1 (a line doubled or moved) @ o_Not.dat:3"},
       }) {
    SCOPED_TRACE(k.Name);
    WriteProject("o", k.Sheets, k.Notes);
    TContainer c;
    std::string result;
    try {
      c.Load(Root + "o.qel");
      result = std::to_string(c.SheetCount()) + " sheets, " + std::to_string(c.NoteCount()) + " notes";
    } catch (const std::exception& e) {
      result = std::string(e.what()) + " @ " + ExtractFileName(c.FailedFile) + ":" + std::to_string(c.FailedLine);
    }
    EXPECT_EQ(result, k.Expected);
  }
}

// Fault: an import held the GUI thread while it took a big file's items; or, paced, it kept
// pacing the later loads and imports that had no one to let events through.
TEST_F(DataFiles, ImportPacesWhileItTakesItemsAndOnlyThen) {
  TContainer big;
  for (int i = 0; i < 1000; ++i)
    NewNote(big, "n" + std::to_string(i));
  big.SaveDataFiles(Root + "big.qel");
  struct TPaceAtOnce {
    TPaceAtOnce() { TContainer::ImportPaceMs = 0; }
    ~TPaceAtOnce() { TContainer::ImportPaceMs = 20; }
  } atOnce;
  TContainer c;
  NewNote(c, "own");
  FakeProgress progress;
  std::vector<int> seen;
  progress.OnPace = [&] { seen.push_back(c.NoteCount()); };
  c.ProgressBar = &progress;
  c.Import(Root + "big.qel", c.ImportOffsets());
  ASSERT_EQ(c.NoteCount(), 1001);
  // Every 256 notes taken, each seen whole.
  EXPECT_EQ(seen, (std::vector<int>{257, 513, 769}));
  EXPECT_EQ(c.GetNote(768)->Data.Name, "n767");
  // A load is not paced, nor an import without a progress bar, nor one after a failed one.
  c.Load(Root + "big.qel");
  c.ProgressBar = nullptr;
  c.Import(Root + "big.qel", c.ImportOffsets());
  EXPECT_EQ(progress.Paces, 3);
  c.ProgressBar = &progress;
  progress.OnPace = [] { throw std::runtime_error("stopped"); };
  EXPECT_THROW(c.Import(Root + "big.qel", c.ImportOffsets()), std::runtime_error);
  EXPECT_EQ(c.NoteCount(), 3001); // taken back
  c.ProgressBar = nullptr;
  c.Import(Root + "big.qel", c.ImportOffsets());
  EXPECT_EQ(progress.Paces, 3);
  EXPECT_EQ(c.NoteCount(), 4001);
}

TEST_F(DataFiles, ImportShiftsReferencesBehindTheOwnItems) {
  const std::string sheets = "New0123456789\r\n" + Line({"0", "I0", "0", "99", "99", "80", "10", "1", ""}) +
                             Line({"1", "I1", "0", "99", "99", "80", "10", "1", ""});
  const std::string notes = Line({"0", "agg", "", "", "0", "80", "50", "0", "16", "0", "1", "10", "", "0"}) +
                            Line({"1", "plain", "", "", "-1", "80", "50", "0", "16", "0", "1", "10", "", "-1"});
  WriteProject("imp", sheets, notes, kRelations, Line({"0", "0", "1", "3", "4"}), Line({"0", "1", "Doc", "x", "", "0"}),
               Line({"0", "1", "0", "1", "0", "1", "2", "3", "4", "2", "1", "0", "1", "1"}));
  TContainer c;
  for (int i = 0; i < 5; ++i)
    NewNote(c, "own" + std::to_string(i));
  TSheetItem* own0 = NewSheet(c);
  NewSheet(c);
  NewRelation(c);
  c.SetModified(false);
  const std::string dir = c.Directory;
  FakeProgress progress;
  c.ProgressBar = &progress;

  c.Import(Root + "imp.qel", c.ImportOffsets());
  EXPECT_EQ(progress.Positions.back(), 6);
  ASSERT_EQ(c.NoteCount(), 7);
  ASSERT_EQ(c.SheetCount(), 4);
  TNoteItem* agg = c.GetNote(5);
  EXPECT_EQ(agg->Data.ID, 5);
  EXPECT_EQ(agg->LoadIndex, 5);
  EXPECT_EQ(agg->GetAggregatedSheet(), c.GetSheet(2));
  EXPECT_EQ(c.GetNote(6)->GetAggregatedSheet(), nullptr);
  TPosItem* pos = c.GetPosition(0);
  EXPECT_EQ(pos->GetNote(), agg);
  EXPECT_EQ(pos->GetSheet(), c.GetSheet(3));
  EXPECT_EQ(c.GetAttachment(0)->GetNote(), c.GetNote(6));
  TLinkItem* link = c.GetLink(0);
  EXPECT_EQ(link->GetSheet(), c.GetSheet(3));
  EXPECT_EQ(link->GetToNote(), c.GetNote(6));
  EXPECT_EQ(link->GetRelation(), c.GetRelation(1));
  EXPECT_EQ(own0->PositionCount(), 0);
  EXPECT_EQ(c.Directory, dir); // pictures keep going to the own folder
  EXPECT_TRUE(c.IsModified()); // the imported items are not on disk yet
}

TEST_F(DataFiles, ImportRefusesReferencesOutsideTheImportedItems) {
  const std::string sheets = "New0123456789\r\n" + Line({"0", "I0", "0", "99", "99", "80", "10", "1", ""});
  const std::string notes = Line({"0", "n", "", "", "-1", "80", "50", "0", "16", "0", "1", "10", "", "-1"});
  struct Case {
    std::string positions, notes, expected;
  };
  for (const Case& k : {Case{Line({"0", "1", "0", "3", "4"}), notes, "List index out of bounds (1)"},
                        Case{Line({"0", "-1", "0", "3", "4"}), notes, "List index out of bounds (-1)"},
                        Case{Line({"0", "0", "-1", "3", "4"}), notes, "List index out of bounds (-1)"},
                        Case{"", Line({"0", "n", "", "", "0", "80", "50", "0", "16", "0", "1", "10", "", "-2"}),
                             "List index out of bounds (-2)"}}) {
    WriteProject("bad", sheets, k.notes, "", k.positions);
    TContainer c;
    c.Host = &Host;
    TNoteItem* own = NewNote(c);
    TSheetItem* ownSheet = NewSheet(c);
    c.SetModified(false);
    EXPECT_EQ(ErrorOf([&] { c.Import(Root + "bad.qel", c.ImportOffsets()); }), k.expected);
    // All or nothing: the project is as before.
    EXPECT_EQ(c.NoteCount(), 1);
    EXPECT_EQ(c.SheetCount(), 1);
    EXPECT_EQ(c.PositionCount(), 0);
    EXPECT_EQ(own->PositionCount(), 0);
    EXPECT_EQ(ownSheet->PositionCount(), 0);
    EXPECT_FALSE(c.IsModified());
  }
}

// An import appends the other project's relation types behind the own ones, also those of a
// name the project has, with their stored value, and the links' types are shifted by the
// offset; a type the imported file does not hold is refused.
TEST_F(DataFiles, ImportAppendsRelationTypesAndShiftsTheLinksTypesByTheOffset) {
  const std::string sheets = "New0123456789\r\n" + Line({"0", "I0", "0", "99", "99", "80", "10", "1", ""});
  const std::string notes = Line({"0", "a", "", "", "-1", "80", "50", "0", "16", "0", "1", "10", "", "-1"}) +
                            Line({"1", "b", "", "", "-1", "80", "50", "0", "16", "0", "1", "10", "", "-1"});
  // Imported types: the own "leads to", a new one twice, and one that differs only in case.
  const std::string relations = Line({"0", "leads to", "7"}) + Line({"1", "new", "-1"}) + Line({"2", "new", "-1"}) +
                                Line({"3", "Leads To", "-1"});
  auto link = [](const char* id, const char* relation) {
    return Line({id, "0", "0", "1", relation, "0", "0", "0", "0", "1", "1", "0", "0", "1"});
  };
  struct Case {
    std::string links;
    std::vector<int> types;             // places of the imported links' types, in order
    std::vector<std::string> relations; // of the project afterwards
    std::string error;
  };
  const std::vector<std::string> before = {"R", "leads to"};
  const std::vector<std::string> after = {"R", "leads to", "leads to", "new", "new", "Leads To"};
  for (const Case& k :
       {Case{link("0", "0") + link("1", "1") + link("2", "2") + link("3", "3"), {2, 3, 4, 5}, after, "no error"},
        Case{link("0", "4"), {}, before, "List index out of bounds (4)"},
        Case{link("0", "-1"), {}, before, "List index out of bounds (-1)"}}) {
    WriteProject("rel", sheets, notes, relations, "", "", k.links);
    TContainer c;
    c.Host = &Host;
    NewRelation(c, "R");
    TRelationItem* own = NewRelation(c, "leads to");
    c.SetModified(false);
    const std::string error = ErrorOf([&] { c.Import(Root + "rel.qel", c.ImportOffsets()); });
    EXPECT_EQ(error, k.error);
    std::vector<std::string> names;
    std::vector<int> types;
    for (int i = 0; i < c.RelationCount(); ++i)
      names.push_back(c.GetRelation(i)->Data.Name);
    for (int i = 0; i < c.LinkCount(); ++i)
      types.push_back(c.RelationPool->IndexOf(c.GetLink(i)->GetRelation()));
    EXPECT_EQ(names, k.relations) << k.error;
    EXPECT_EQ(types, k.types) << k.error;
    EXPECT_EQ(own->LinkCount(), 0);
    if (!k.types.empty()) {
      EXPECT_EQ(c.GetRelation(2)->Data.Extra, 7); // the stored value comes along
      EXPECT_EQ(c.GetRelation(2)->Data.ID, 2);
    }
  }
}

TEST_F(DataFiles, ImportResolvesThroughFullListsUnderAFilter) {
  WriteSample("plan");
  TContainer c;
  Sample own(c);
  c.NotePool->Filtered = true;
  c.NotePool->ResetView();
  c.NotePool->ExcludeFromView(own.n0);
  c.Import(Root + "plan.qel", c.ImportOffsets());
  EXPECT_EQ(c.NotePool->AllCount(), 6);
  EXPECT_EQ(c.LinkPool->GetAllItem(1)->GetFromNote(), c.NotePool->GetAllItem(3));
  EXPECT_EQ(c.NotePool->GetAllItem(4)->GetAggregatedSheet(), c.SheetPool->GetAllItem(3));
}

TEST_F(DataFiles, BadDataStopsTheReadWithItsMessage) {
  const std::string sheet = "New0123456789\r\n" + Line({"0", "S", "0", "99", "99", "80", "10", "1", ""});
  const std::string note = Line({"0", "n", "", "", "-1", "80", "50", "0", "16", "0", "1", "10", "", "-1"});
  struct Case {
    std::string positions, expected;
    int readBeforeError;
  };
  for (const Case& k : {Case{Line({"0", "0", "0", "abc", "4"}), "'abc' is not a valid integer value", 0},
                        Case{Line({"0", "0", "0", "1", "2"}) + "\r\n", "'' is not a valid integer value", 1},
                        Case{Line({"0", "0", "0", "1"}), "'' is not a valid integer value", 0},
                        Case{Line({"0", "1", "0", "1", "2"}), "List index out of bounds (1)", 0},
                        Case{Line({"0", "0", "-1", "1", "2"}), "List index out of bounds (-1)", 0}}) {
    WriteProject("bad", sheet, note, "", k.positions);
    TContainer c;
    EXPECT_EQ(ErrorOf([&] { c.Load(Root + "bad.qel"); }), k.expected);
    EXPECT_EQ(c.PositionCount(), k.readBeforeError);
    EXPECT_EQ(c.NoteCount(), 1); // read before stays
    EXPECT_TRUE(c.IsModified()); // flags are not cleared
  }
  TContainer missing;
  EXPECT_EQ(ErrorOf([&] { missing.Load(Root + "nothing.qel"); }), "File not found");
}

TEST_F(DataFiles, DataFilesAreFoundWithoutRegardToCase) {
  WriteSample("plan");
  std::filesystem::rename(Dir / "plan_Sht.dat", Dir / "plan_sht.dat");
  std::filesystem::rename(Dir / "plan_Not.dat", Dir / "PLAN_NOT.DAT");
  TContainer c;
  c.Load(Root + "plan.qel");
  EXPECT_EQ(c.SheetCount(), 2);
  EXPECT_EQ(c.NoteCount(), 3);
  c.Save(Root + "plan.qel"); // the existing files are replaced, not doubled
  EXPECT_FALSE(std::filesystem::exists(Dir / "plan_Sht.dat"));
  EXPECT_EQ(File("plan_sht.dat"), kSheets);
  EXPECT_EQ(File("PLAN_NOT.DAT"), kNotes);
}

TEST_F(DataFiles, TextsThatWouldBreakARecordAreMadeSafe) {
  TContainer c;
  TSheet s;
  s.Name = "a\rb\nc\xFF"
           "d\x1A";
  s.Description = "x\ny\rz\r\n\xFFq\x1A";
  c.AddSheet(s);
  c.Save(Root + "safe.qel");
  EXPECT_EQ(File("safe_Sht.dat"), "New0123456789\r\n" + Line({"0", "a b c?d ", "16777215", "9999", "9999", "80", "10",
                                                              "1", "x\xFEy\xFEz\xFE?q "}));
  TContainer d;
  d.Load(Root + "safe.qel");
  EXPECT_EQ(d.GetSheet(0)->Data.Name, "a b c?d ");
  EXPECT_EQ(d.GetSheet(0)->Data.Description, "x\r\ny\r\nz\r\n?q ");
}

TEST_F(DataFiles, SharedTextRoutines) {
  std::string line = "12\xFF"
                     "abc",
              field;
  TPool::NextField(line, field);
  EXPECT_EQ(field, "12");
  EXPECT_EQ(line, "abc");
  TPool::NextField(line, field);
  EXPECT_EQ(field, "");
  EXPECT_EQ(line, "abc");
  line = "\xFFrest";
  TPool::NextField(line, field);
  EXPECT_EQ(field, "");
  EXPECT_EQ(line, "rest");

  std::string coded, text;
  TPool::EncodeText("a\r\nb", coded);
  EXPECT_EQ(coded, "a\xFE"
                   "b");
  TPool::DecodeText(coded, text);
  EXPECT_EQ(text, "a\r\nb");
  TPool::EncodeText("a\nb\rc", coded); // every kind of break is kept
  EXPECT_EQ(coded, "a\xFE"
                   "b\xFE"
                   "c");
  TPool::DecodeText("typed\xFE", text);
  EXPECT_EQ(text, "typed\r\n");

  line = "a\xFE"
         "b\xFE";
  TPool::NextTextPart(line, field);
  EXPECT_EQ(field, "a\xFE"
                   "b\r\n");
}

TEST_F(DataFiles, LoadIndexAndFindLinkByIndex) {
  const std::string sheets = "New0123456789\r\n" + Line({"0", "S", "0", "99", "99", "80", "10", "1", ""});
  const std::string notes = Line({"0", "n", "", "", "-1", "80", "50", "0", "16", "0", "1", "10", "", "-1"});
  std::string links;
  for (int i = 0; i < 5; ++i)
    links += Line({std::to_string(i), "0", "0", "0", "0", std::to_string(i), "0", "0", "0", "2", "1", "0", "1", "1"});
  WriteProject("f", sheets, notes, kRelations, "", "", links);
  TContainer c;
  c.Load(Root + "f.qel");
  EXPECT_EQ(c.FindLinkByIndex(3), c.GetLink(3));
  EXPECT_EQ(c.FindLinkByIndex(3)->Data.ToOffsetX, 3);
  EXPECT_EQ(c.FindLinkByIndex(5), nullptr);
  TLinkItem* made = NewLinkItem(c, c.GetNote(0), c.GetNote(0), c.GetRelation(0), c.GetSheet(0));
  EXPECT_EQ(made->LoadIndex, -1);
}

TEST_F(DataFiles, AddOnLoadResolvesReferencesBeforeAdding) {
  WriteSample("plan");
  AddOnLoad = true;
  TContainer c;
  c.NotePool->Filtered = true;
  c.Load(Root + "plan.qel");
  AddOnLoad = false;
  ASSERT_EQ(c.NotePool->AllCount(), 3);
  EXPECT_EQ(c.NotePool->Count(), 3); // added as if made while working: in the view too
  EXPECT_EQ(c.NotePool->GetAllItem(0)->LoadIndex, -1);
  EXPECT_EQ(c.NotePool->GetAllItem(1)->GetAggregatedSheet(), c.GetSheet(1));
  EXPECT_EQ(c.GetLink(0)->GetToNote(), c.NotePool->GetAllItem(1));
  EXPECT_EQ(c.GetPosition(2)->GetNote(), c.NotePool->GetAllItem(2));
  EXPECT_FALSE(c.IsModified());
  c.Save(Root + "again.qel");
  ExpectSampleFiles("again");
}

TEST_F(DataFiles, AFailedSaveLeavesTheOldFiles) {
  WriteSample("plan");
  TContainer c;
  NewSheet(c, "new");
  std::filesystem::create_directory(Dir / "plan_Sht.dat.saving"); // the sheet file cannot be written
  EXPECT_THROW(c.Save(Root + "plan.qel"), EInOutError);
  ExpectSampleFiles("plan");
  EXPECT_TRUE(c.IsModified());
  for (const char* suffix : {"_Att", "_Not", "_Pos", "_Lnk", "_Rel"})
    EXPECT_FALSE(std::filesystem::exists(Dir / (std::string("plan") + suffix + ".dat.saving")));
}

// Fault: a rename failing part-way left the folder with some new and some old files.
TEST_F(DataFiles, ARenameFailingAtTheFourthFilePutsTheReplacedFilesBack) {
  const auto names = [this] {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(Dir))
      found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    return found;
  };
  // Files are renamed in the order _Att, _Not, _Pos, _Lnk: the links file is a folder here.
  WriteSample("plan");
  std::filesystem::remove(Dir / "plan_Lnk.dat");
  std::filesystem::create_directories(Dir / "plan_Lnk.dat" / "inside");
  const std::vector<std::string> before = names();
  TContainer c;
  NewSheet(c, "new");
  EXPECT_THROW(c.SaveDataFiles(Root + "plan.qel"), EInOutError);
  EXPECT_EQ(File("plan_Att.dat"), kAttachments);
  EXPECT_EQ(File("plan_Not.dat"), kNotes);
  EXPECT_EQ(File("plan_Pos.dat"), kPositions);
  EXPECT_EQ(File("plan_Sht.dat"), kSheets);
  EXPECT_EQ(File("plan_Rel.dat"), kRelations);
  EXPECT_EQ(names(), before); // no temporary or kept file is left behind

  // A first save that fails the same way leaves none of its files.
  std::filesystem::create_directories(Dir / "fresh_Lnk.dat" / "inside");
  const std::vector<std::string> fresh = names();
  EXPECT_THROW(c.SaveDataFiles(Root + "fresh.qel"), EInOutError);
  EXPECT_EQ(names(), fresh);

  std::filesystem::remove_all(Dir / "plan_Lnk.dat");
  c.SaveDataFiles(Root + "plan.qel");
  EXPECT_EQ(File("plan_Sht.dat").substr(0, 15), "New0123456789\r\n");
  EXPECT_NE(File("plan_Sht.dat"), kSheets);
  std::vector<std::string> after = names();
  EXPECT_EQ(std::count_if(after.begin(), after.end(),
                          [](const std::string& n) { return n.find(".dat.") != std::string::npos; }),
            0);
}

TEST_F(DataFiles, SaveMakesTheFolderCurrentOrCreatesIt) {
  TContainer c;
  c.Host = &Host;
  c.Save(Root + "sub/p.qel");
  EXPECT_TRUE(std::filesystem::exists(Dir / "sub" / "p_Sht.dat"));
  EXPECT_EQ(c.Directory, Root + "sub/");
  c.Save(Root + "sub/p.qel");
  EXPECT_EQ(std::filesystem::current_path(), Dir / "sub");
  EXPECT_TRUE(Host.Errors.empty());

  c.Save("Noname.qel"); // no folder part: the current folder, no error box
  EXPECT_TRUE(std::filesystem::exists(Dir / "sub" / "Noname_Sht.dat"));
  EXPECT_TRUE(Host.Errors.empty());

  EXPECT_THROW(c.Save(Root + "a/b/c/p.qel"), EInOutError); // only one level is created
  EXPECT_EQ(Host.Errors, std::vector<std::string>{"Error Creating Directory"});
}

TEST_F(DataFiles, DataFilesOnlySaveChangesNothingElse) {
  TContainer c;
  NewSheet(c);
  const std::string dir = c.Directory;
  const auto cwd = std::filesystem::current_path();
  std::filesystem::create_directory(Dir / "backup");
  c.SaveDataFiles(Root + "backup/QELBackup.qel");
  EXPECT_TRUE(std::filesystem::exists(Dir / "backup" / "QELBackup_Sht.dat"));
  EXPECT_FALSE(std::filesystem::exists(Dir / "backup" / "QELBackup.qel"));
  EXPECT_EQ(c.Directory, dir);
  EXPECT_EQ(std::filesystem::current_path(), cwd);
  EXPECT_TRUE(c.IsModified());
}

TEST(Container, ANewProject) {
  TContainer c;
  EXPECT_EQ(c.FileName, "Noname.qel");
  EXPECT_EQ(c.Directory, std::filesystem::current_path().string() + "/");
  EXPECT_FALSE(c.Grid);
  EXPECT_FALSE(c.IsModified());
  EXPECT_EQ(
      c.NoteCount() + c.SheetCount() + c.LinkCount() + c.PositionCount() + c.AttachmentCount() + c.RelationCount(), 0);
  EXPECT_EQ(TContainer::BaseName("C:\\Work\\plan.old.qel"), "plan");
  EXPECT_EQ(TContainer::BaseName("/w/plan"), "plan");
  EXPECT_EQ(TContainer::DataFileName("/w/plan.old.qel", "_Sht"), "/w/plan_Sht.dat");
  EXPECT_EQ(TContainer::DataFileName("plan.qel", "_Lnk"), "plan_Lnk.dat");
}
