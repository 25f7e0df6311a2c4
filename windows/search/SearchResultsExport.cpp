// The search window's export of its hits as a new project, written by the keeper of the
// project (MainServices), which stores the windows' edits first and guards the target.
#include "Search.h"
#include "platform/qt/QtConvert.h"
#include "search/ContainerSearch.h"
#include "search/SearchExport.h"
#include "windows/MainServices.h"

#include <QProgressBar>

namespace qel {

bool TfrmSearch::ExportResults(const std::string& Mode, const std::string& Base) {
  if (!Container || FBusy || !MainServices) return false;
  const TBusy busy(this);
  // The busy bar shows while the hits are searched, gathered and written.
  struct TBusyBar {
    QProgressBar* Bar;
    ~TBusyBar() { Bar->hide(); }
  } const bar{ani_search};
  ani_search->show();
  ani_search->repaint();
  // Built once the windows have stored their edits: the export holds what they show.
  const auto build = [this, &Mode] {
    const TFilterGuard unfilter{Container};
    ContainerSearch->Search(FromQString(ActivePageName()));
    return std::make_unique<TSearchExport>(*Container, TSearchExport::IsBigMode(Mode), [this] { KeepPainted(); });
  };
  return MainServices->ExportProject(Base, build, [this] { KeepPainted(); });
}

} // namespace qel
