#pragma once
#include "pos/core/TillSeams.h"

namespace till {

// The till's seams with the devices filled in: the cash drawer and the text
// printing of the hand-over summary. A device that fails shows its reason
// as an error; the sale or shift goes on.
class DeviceTillSeams : public TillSeams {
public:
    void OpenCashDrawer() override;
    void PrintText(const QStringList &lines) override;
};

} // namespace till
