#pragma once

// What the package label tests propose from: order, nuclide, type, number and the first
// measurement date of a certificate; each test sets the activity and the counts it checks.
#include "certificate/Certificate.h"

inline Certificate LabelCertificate() {
    using namespace Qt::Literals::StringLiterals;
    Certificate c;
    c.order = u"OBJ-77"_s;
    c.nuclide = u"Co-60"_s;
    c.sourceType = u"ABC -> 2"_s;
    c.number = u"0123"_s;
    c.numberYear = u"24"_s;
    c.grid.setCell(1, 4, u"05.03.24"_s);
    c.issueDate = u"12.03.24"_s;
    return c;
}
