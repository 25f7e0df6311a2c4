/*
 * Builds the application's start-up windows, runs the event loop and frees the windows at exit.
 * The constructor sets the name, font scaling and icon, then creates the windows with the main
 * window first, recording each in FWindows in creation order. Run quits only on the main window's
 * Closed signal, and TApplication::notify routes every event through DeliverGuarded, so an
 * exception from a handler becomes an error box.
 */
#include "Program.h"

#include "platform/qt/FontScale.h"

#include "About.h"
#include "AutoSave.h"
#include "Logo.h"
#include "Main.h"
#include "SaveLoad.h"
#include "windows/links/NewLink.h"
#include "windows/links/RelationFrm.h"
#include "windows/nav/Navigator.h"
#include "windows/props/NoteProp.h"
#include "windows/search/ExportData.h"

#include "platform/qt/Dialogs.h"

#include <QApplication>
#include <exception>

namespace qel {

bool DeliverGuarded(const std::function<bool()>& deliver) {
  std::string text;
  try {
    return deliver();
  } catch (const std::exception& error) {
    text = error.what();
  } catch (...) {
    text = "An unexpected error occurred.";
  }
  // Outside the handler: the box's own events are guarded again.
  try {
    MessageDlg(text, TMsgDlgType::mtError, mbOK);
  } catch (...) {
    // nothing left to tell it with
  }
  return false;
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  return DeliverGuarded([&] { return QApplication::notify(receiver, event); });
}

TProgram::TProgram() {
  QCoreApplication::setApplicationName("QEL");
  InstallFontScaling();
  // Every window without an icon of its own shows the program's.
  QApplication::setWindowIcon(ProgramIcon());
  FWindows.emplace_back(QELMain = new TQELMain());
  MainServices = QELMain;
  FWindows.emplace_back(RelationForm = new TRelationForm());
  FWindows.emplace_back(frm_about = new Tfrm_about());
  FWindows.emplace_back(SaveLoadFrm = new TSaveLoadFrm());
  FWindows.emplace_back(ExpDataFrm = new TExpDataFrm());
  FWindows.emplace_back(frmAutoSave = new TfrmAutoSave());
  FWindows.emplace_back(NotePrp = new TNotePrp());
  NavForm = new TNavForm();
  // The navigator becomes a maximised child of the main window; AddChildWindow makes closing it
  // only minimise it.
  QELMain->AddChildWindow(NavForm)->showMaximized();
  FWindows.emplace_back(NavForm);
  FWindows.emplace_back(NewLinkForm = new TNewLinkForm());
}

TProgram::~TProgram() {
  // Reverse order frees the main window last; a window already destroyed reads as null through its
  // QPointer, and the delete then does nothing.
  for (auto it = FWindows.rbegin(); it != FWindows.rend(); ++it)
    delete it->data();
  RelationForm = nullptr;
  frm_about = nullptr;
  SaveLoadFrm = nullptr;
  ExpDataFrm = nullptr;
  frmAutoSave = nullptr;
  NotePrp = nullptr;
  NewLinkForm = nullptr;
}

int TProgram::Run() {
  // Closing the last visible window must not quit; the queued quit lets the main window's close
  // finish first.
  QApplication::setQuitOnLastWindowClosed(false);
  QObject::connect(QELMain, &TQELMain::Closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
  QELMain->showMaximized();
  return QApplication::exec();
}

} // namespace qel
