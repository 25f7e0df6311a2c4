#pragma once
// The program's windows: the program block creates the nine start-up windows in their order,
// each held by its global, and frees them in reverse order when the program ends.
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace qel {

// Runs the delivery of an event; an exception that escapes it is shown in the program's error
// box and the program goes on (false: the event counts as not handled).
bool DeliverGuarded(const std::function<bool()>& deliver);

// The application: no exception of a handler ends the program (see DeliverGuarded).
class TApplication : public QApplication {
public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override;
};

class TProgram {
public:
  // Sets the application title and creates the windows (the main window first).
  TProgram();
  ~TProgram();
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;

  // Shows the main window and runs the message loop until the main window closes.
  int Run();

private:
  std::vector<QPointer<QWidget>> FWindows; // in creation order
};

} // namespace qel
