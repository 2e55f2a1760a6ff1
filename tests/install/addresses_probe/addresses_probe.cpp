// Prints the sites and the item code that web/addresses.h holds, one to a line.
#include <cstdio>

#include "web/addresses.h"

int main() {
  std::printf("panel %s\npartner %s\nmaker %s\nitem %s\n", morvane::kPanelSite,
              morvane::kPartnerSite, morvane::kMakerSite, morvane::kItemCode);
}
