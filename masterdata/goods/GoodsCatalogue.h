#pragma once
#include <QString>

#include <optional>

// One goods of the bar-code catalogue, the SQLite file "Data/sysgoods.mdb"
// in the program folder (table xtgoods), which pre-fills a new goods row.
struct CatalogueGoods {
    QString barcode;
    QString goodsName;
    QString model;
    QString unit;
    QString produceArea;
};

// The catalogue file of the installation.
QString GoodsCatalogueFile();

// Looks `barcode` up in the catalogue `file`, opened read-only. Nothing when
// the file is absent or unreadable or lacks the code.
std::optional<CatalogueGoods> LookupGoodsCatalogue(const QString &file, const QString &barcode);
