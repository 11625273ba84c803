-- Shops, shelves, cashiers and the rights of each cashier, as the tills copy
-- them. The shop and shelf tables are made with the other master data
-- (050_masterdata.sql); this script adds their unique codes and the cashiers.

-- The till puts a shop's code into every bill number it makes, so no two
-- shops share a code; shelf codes are unique within their shop.
create unique index QTShop_ShopCode on QTShop (ShopCode);
create unique index QTShopTem_ShopNo_ShopTemCode on QTShopTem (ShopNo, ShopTemCode);
GO

-- Cashiers log in at the tills of their shop with CashierCode and Password.
-- Password holds the same kind of value as JBUser.Password: a salted slow
-- hash (crypto_pwhash_str, Argon2id) that a till verifies offline against
-- its copy of the row; NULL or the empty text means "no password". It
-- compares exactly, so it is not citext. PremiumType is the bonus base (0
-- gross, 1 net sales), PremiumRate the bonus rate in percent.
create table QTCashier (
    CashierNo   citext primary key,
    CashierCode citext not null,
    CashierName citext not null,
    ShopNo      citext not null references QTShop (ShopNo),
    Password    varchar(128)
                check (Password is null or Password = '' or Password ~ '^\$argon2(id|i)\$'),
    PremiumType integer default 0 check (PremiumType in (0, 1)),
    PremiumRate numeric(9,4),
    DownLogNo   integer default 0
);
GO
create unique index QTCashier_ShopNo_CashierCode on QTCashier (ShopNo, CashierCode);
create index QTCashier_DownLogNo on QTCashier (DownLogNo);
GO

-- One row per right a cashier holds (RightID 1 to 18, common/CashierRights.h);
-- a right without a row is not granted. The cashier dialog rewrites all rows
-- of a cashier on every save; the tills copy the table whole.
create table QTCashierRight (
    CashierNo citext not null references QTCashier (CashierNo),
    RightID   integer not null check (RightID between 1 and 18),
    constraint QTCashierRight_pkey primary key (CashierNo, RightID)
);
GO

insert into XTTables (TableName, TType, TLevel, SysDefault) values
    ('QTCashier',      1, 4, 0),
    ('QTCashierRight', 1, 5, 0);
GO

-- Dictionary rows of the shop, shelf and cashier lists and pickers. No text
-- selects QTCashier.Password: the dialog writes it on its own and never reads it.
insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLShopInfo', 'Shop info', 'Basic Data',
     'select a.ShopNo, a.ShopCode, a.ShopName, a.StoreNo, s.StoreName, a.Memo, a.IsRegist, a.DownLogNo from QTShop a left join JBStore s on s.StoreNo = a.StoreNo where %s',
     true),
    ('SQLShopTemInfo', 'Shelves  data', 'Basic Data',
     'select a.ShopTemNo, a.ShopTemCode, a.ShopTemName, a.ShopNo, s.ShopCode, s.ShopName, a.DownLogNo from QTShopTem a left join QTShop s on s.ShopNo = a.ShopNo where %s',
     true),
    ('SQLCashier', 'Cashier data', 'Basic Data',
     'select a.CashierNo, a.CashierCode, a.CashierName, a.ShopNo, s.ShopName, a.PremiumType, a.PremiumRate, a.DownLogNo from QTCashier a left join QTShop s on s.ShopNo = a.ShopNo where %s',
     true),
    ('SQLSelectQTShop', '选择零售店', 'Choose Data',
     'select a.ShopNo, a.ShopCode, a.ShopName, s.StoreName, a.IsRegist from QTShop a left join JBStore s on s.StoreNo = a.StoreNo where %s',
     true),
    ('SQLSelectCashier', 'Choose cashier', 'Choose Data',
     'select a.CashierNo, a.CashierCode, a.CashierName, a.ShopNo, s.ShopName from QTCashier a left join QTShop s on s.ShopNo = a.ShopNo where %s',
     true);
GO

insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLShopInfo', 1, 'ShopNo', 'Key', 0, true, false, true, true, 0, false, 'Key'),
    ('SQLShopInfo', 2, 'ShopCode', 'Code', 70, true, true, false, false, 70, true, 'Code'),
    ('SQLShopInfo', 3, 'ShopName', 'Name', 160, true, true, false, false, 160, true, 'Name'),
    ('SQLShopInfo', 4, 'StoreName', 'Shop warehouse', 140, true, true, false, false, 140, true, 'Shop warehouse'),
    ('SQLShopInfo', 5, 'IsRegist', 'In use', 60, true, true, false, false, 60, true, 'In use'),
    ('SQLShopInfo', 6, 'Memo', 'Memo', 160, true, true, false, false, 160, true, 'Memo'),
    ('SQLShopInfo', 7, 'StoreNo', 'Warehouse key', 0, true, false, true, false, 0, false, 'Warehouse key'),
    ('SQLShopInfo', 8, 'DownLogNo', 'Change counter', 0, true, false, true, false, 0, false, 'Change counter'),
    ('SQLShopTemInfo', 1, 'ShopTemNo', 'Key', 0, true, false, true, true, 0, false, 'Key'),
    ('SQLShopTemInfo', 2, 'ShopTemCode', 'Code', 70, true, true, false, false, 70, true, 'Code'),
    ('SQLShopTemInfo', 3, 'ShopTemName', 'Name', 160, true, true, false, false, 160, true, 'Name'),
    ('SQLShopTemInfo', 4, 'ShopName', 'Shop', 160, true, true, false, false, 160, true, 'Shop'),
    ('SQLShopTemInfo', 5, 'ShopNo', 'Shop key', 0, true, false, true, false, 0, false, 'Shop key'),
    ('SQLShopTemInfo', 6, 'DownLogNo', 'Change counter', 0, true, false, true, false, 0, false, 'Change counter'),
    ('SQLCashier', 1, 'CashierNo', 'Key', 0, true, false, true, true, 0, false, 'Key'),
    ('SQLCashier', 2, 'CashierCode', 'Code', 70, true, true, false, false, 70, true, 'Code'),
    ('SQLCashier', 3, 'CashierName', 'Name', 140, true, true, false, false, 140, true, 'Name'),
    ('SQLCashier', 4, 'ShopName', 'Shop', 160, true, true, false, false, 160, true, 'Shop'),
    ('SQLCashier', 5, 'ShopNo', 'Shop key', 0, true, false, true, false, 0, false, 'Shop key'),
    ('SQLCashier', 6, 'DownLogNo', 'Change counter', 0, true, false, true, false, 0, false, 'Change counter'),
    ('SQLSelectQTShop', 1, 'ShopNo', 'Key', 0, true, false, true, true, 0, false, 'Key'),
    ('SQLSelectQTShop', 2, 'ShopCode', 'Code', 70, true, true, false, false, 70, true, 'Code'),
    ('SQLSelectQTShop', 3, 'ShopName', 'Name', 160, true, true, false, false, 160, true, 'Name'),
    ('SQLSelectQTShop', 4, 'StoreName', 'Shop warehouse', 140, true, true, false, false, 140, true, 'Shop warehouse'),
    ('SQLSelectQTShop', 5, 'IsRegist', 'In use', 60, true, true, false, false, 60, true, 'In use'),
    ('SQLSelectCashier', 1, 'CashierNo', 'Key', 0, true, false, true, true, 0, false, 'Key'),
    ('SQLSelectCashier', 2, 'CashierCode', 'Code', 70, true, true, false, false, 70, true, 'Code'),
    ('SQLSelectCashier', 3, 'CashierName', 'Name', 140, true, true, false, false, 140, true, 'Name'),
    ('SQLSelectCashier', 4, 'ShopName', 'Shop', 160, true, true, false, false, 160, true, 'Shop'),
    ('SQLSelectCashier', 5, 'ShopNo', 'Shop key', 0, true, false, true, false, 0, false, 'Shop key');
GO

-- The shop, shelf and cashier windows as guarded modules.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (2050, 'frmShopInfo',    'Shop info',     1),
    (2051, 'frmShopTemInfo', 'Shelves  data', 1),
    (2052, 'frmCashierInfo', 'Cashier data',  1);
GO

-- The fields the "Search" of these lists offers.
insert into XTFCondition (ModuleNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) values
    ('frmShopInfo',    'a.ShopCode',    'Code', 1, 1, 0),
    ('frmShopInfo',    'a.ShopName',    'Name', 1, 1, 0),
    ('frmShopTemInfo', 'a.ShopTemCode', 'Code', 1, 1, 0),
    ('frmShopTemInfo', 'a.ShopTemName', 'Name', 1, 1, 0),
    ('frmShopTemInfo', 's.ShopName',    'Shop', 1, 1, 0),
    ('frmCashierInfo', 'a.CashierCode', 'Code', 1, 1, 0),
    ('frmCashierInfo', 'a.CashierName', 'Name', 1, 1, 0),
    ('frmCashierInfo', 's.ShopName',    'Shop', 1, 1, 0);
GO
