-- Vouchers, the till settings and the mobile settings.

-- Vouchers: fixed-amount payment tokens made in the back office and redeemed
-- at the tills. A till accepts a voucher by VoucherCode while IsBack is 0 or
-- NULL and the day lies from BeginDate to EndDate, and sets IsBack 1 when the
-- bill is saved. IsWXTake 1 marks a coupon taken through the WeChat channel
-- (never set by the back office). DownLogNo counts changes for the tills.
-- Codes run consecutively in a batch and are therefore guessable: a till must
-- take a voucher once, by an update conditional on IsBack.
create table QTVoucher (
    VoucherNo   citext primary key,
    VoucherCode citext not null,
    Amount      numeric(18,4) not null,
    BeginDate   date not null,
    EndDate     date not null,
    IsBack      integer default 0 check (IsBack in (0, 1)),
    IsWXTake    integer check (IsWXTake in (0, 1)),
    DownLogNo   integer default 0,
    constraint QTVoucher_VoucherCode_key unique (VoucherCode)
);
GO
create index QTVoucher_DownLogNo on QTVoucher (DownLogNo);
GO

-- The receipt and points options of all tills: one row, key SysSetNo 1 (the
-- settings dialog inserts it on its first save). Switches are "1" / "0".
create table QTSysSet (
    SysSetNo         integer primary key,
    Header           citext,
    HeaderExplain    citext,
    Footer           citext,
    FooterExplain    citext,
    PrintContent     citext,
    PrintDiscount    citext default '1',
    PrintCardNo      citext default '1',
    PrintOrderNo     citext default '1',
    PrintDisAmount   citext default '1',
    PrintPOSEmployee citext default '1',
    AmountPoint      integer default 2,
    PerJFAmount      numeric(18,4),
    SPNotDiscount    citext default '0',
    VIPNotDiscount   citext default '0',
    Voucher          citext default '0'
);
GO

-- The default report and chart options of the mobile client: one row, key
-- SysSetNo 1 (inserted by the dialog's first save).
create table MB_SysSet (
    SysSetNo           integer primary key,
    AddGoodsCount      integer,
    RptLines           integer,
    Chart3D            citext default '0',
    ChartMonth         integer default 0 check (ChartMonth in (0, 1)),
    ChartQuantityTotal integer default 0 check (ChartQuantityTotal in (0, 1)),
    ChartBar           integer default 0 check (ChartBar in (0, 1))
);
GO

insert into XTTables (TableName, TType, TLevel, SysDefault) values
    ('QTVoucher', 1, 0, 0),
    ('QTSysSet',  1, 0, 0),
    ('MB_SysSet', 1, 0, 0);
GO

insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLVoucherInfo', 'Voucher data', 'Basic Data',
     'select a.VoucherNo, a.VoucherCode, a.Amount, a.BeginDate, a.EndDate, a.IsBack, case when coalesce(a.IsBack, 0) = 1 then ''Yes'' else ''No'' end as InUse, a.IsWXTake, a.DownLogNo from QTVoucher a where %s',
     true);
GO

insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLVoucherInfo', 1, 'VoucherNo', 'Key', 0, true, false, true, true, 0, false, 'Key'),
    ('SQLVoucherInfo', 2, 'VoucherCode', 'Code', 140, true, true, false, false, 140, true, 'Code'),
    ('SQLVoucherInfo', 3, 'Amount', 'Amount', 90, true, true, false, false, 90, true, 'Amount'),
    ('SQLVoucherInfo', 4, 'BeginDate', 'Beginning Date', 110, true, true, false, false, 110, true, 'Beginning Date'),
    ('SQLVoucherInfo', 5, 'EndDate', 'Ending Date', 110, true, true, false, false, 110, true, 'Ending Date'),
    ('SQLVoucherInfo', 6, 'InUse', 'In used', 70, true, true, false, false, 70, true, 'In used'),
    ('SQLVoucherInfo', 7, 'IsBack', 'Used flag', 0, true, false, true, false, 0, false, 'Used flag'),
    ('SQLVoucherInfo', 8, 'IsWXTake', 'WeChat flag', 0, true, false, true, false, 0, false, 'WeChat flag'),
    ('SQLVoucherInfo', 9, 'DownLogNo', 'Change counter', 0, true, false, true, false, 0, false, 'Change counter');
GO

-- The voucher, settings and shift-log windows as guarded modules.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (2075, 'frmVoucherInfo', 'Voucher data',            1),
    (2076, 'frmSHOPSysSet',  'Front-Gathering setting', 1),
    (2077, 'frmMobileSet',   'Mobile Paramters',        1),
    (2078, 'frmQTOnOverLog', 'Cashier Log',             1);
GO

-- The fields the "Search" of the voucher list offers.
insert into XTFCondition (ModuleNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) values
    ('frmVoucherInfo', 'a.VoucherCode', 'Code',           1, 1, 0),
    ('frmVoucherInfo', 'a.Amount',      'Amount',         2, 1, 0),
    ('frmVoucherInfo', 'a.BeginDate',   'Beginning Date', 3, 1, 0),
    ('frmVoucherInfo', 'a.EndDate',     'Ending Date',    3, 1, 0);
GO
