// AlarmDayKey.cpp: the prefix of the Sleep\ values of an alarm day.
#include "AlarmDayKey.h"

CString GetAlarmDayKey(int index) {
    switch (index) {
    case 0: return u"Once";
    case 1: case 2: case 4: return u"Mo";
    case 3: case 9: return u"Sa";
    case 5: return u"Tu";
    case 6: return u"We";
    case 7: return u"Th";
    case 8: return u"Fr";
    case 10: return u"Su";
    default: return CString();
    }
}
