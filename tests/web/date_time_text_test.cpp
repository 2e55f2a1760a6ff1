// The date-time text of the panel's query, under the regional settings of several countries.
#include <gtest/gtest.h>

#include "web/date_time_text.h"

namespace morvane::testing {
namespace {

struct Written {
  const char* locale;
  QTime time;
  const char* text;
};

// The zone names sit at the end, at the front, after a comma or in brackets, and all go.
const Written kWritten[] = {
    {"en_US", QTime(10, 30, 0), "12/15/26 10:30:00 AM"},
    {"en_US", QTime(23, 59, 59), "12/15/26 11:59:59 PM"},
    {"en_US", QTime(0, 0, 1), "12/15/26 12:00:01 AM"},
    {"en_US", QTime(0, 0, 0), "12/15/26"},
    {"de_DE", QTime(10, 30, 0), "15.12.26 10:30:00"},
    {"de_DE", QTime(0, 0, 0), "15.12.26"},
    {"es_ES", QTime(9, 5, 7), "15/12/26 9:05:07"},
    {"zh_CN", QTime(10, 30, 0), "2026/12/15 10:30:00"},
    {"sq_AL", QTime(22, 30, 0), "15.12.26 10:30:00 E PASDITES"},
    {"nds_DE", QTime(10, 30, 0), "15.12.26 Klock 10.30:00"},
};

TEST(DateTimeText, ShortDateSpaceLongTimeWithoutZoneAndTheDateAloneAtMidnight) {
  for (const Written& written : kWritten) {
    const QDateTime moment(QDate(2026, 12, 15), written.time);
    EXPECT_EQ(dateTimeText(moment, QLocale(QLatin1String(written.locale))).toStdString(),
              written.text)
        << written.locale << " " << written.time.toString().toStdString();
  }
}

}  // namespace
}  // namespace morvane::testing
