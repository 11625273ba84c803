/*
 * Matches the id against a fixed list of cases, so Bool, strings, dates and an unknown or invalid
 * id fall to the default and are not numeric.
 */
#include "platform/db/ValueTypes.h"

#include <QMetaType>

bool isNumericMetaType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}
