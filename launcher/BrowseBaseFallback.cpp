// BrowseBaseFallback.cpp - stands in for the base folder's Browse handler until the
// folder picker's own definition joins the program (which then replaces this weak one).
#include "PandrelDlg.h"

__attribute__((weak)) void CPandrelDlg::OnBrowseBase()
{
}
