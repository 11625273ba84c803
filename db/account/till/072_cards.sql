-- Member cards, the discount bands by consumption amount, and their windows.
-- The tills read both tables and write QTCards (totals, points, balance,
-- password, DownLogNo) and QTAddCardAmount (070_till.sql) too.

-- Member cards. CardsCode is what a till or a top-up finds a card by, so it
-- is unique (ignoring case). Password holds the same kind of hash as
-- JBUser.Password (crypto_pwhash_str, Argon2id), or the empty text for "no
-- password"; it is never selected by a dictionary text. Amount is the
-- balance of a saving card: top-ups and card payments change it only by
-- increments. DownLogNo counts changes for the tills.
create table QTCards (
    CardNo          citext primary key,
    CardsCode       citext not null,
    HolderNAme      citext,
    CardType        citext not null,
    SalesType       citext not null,
    Discount        numeric(9,4) check (Discount is null or Discount > 0),
    Password        varchar(128) not null default ''
                    check (Password = '' or Password ~ '^\$argon2(id|i)\$'),
    Sex             citext,
    SendDate        date,
    BeginDate       date,
    BirhtDate       date,
    Telephone       citext,
    PostNo          citext,
    Address         citext,
    IDCardType      citext,
    IDCardNo        citext,
    SendOperator    citext,
    Amount          numeric(18,4) default 0,
    TotalSaleCount  integer default 0,
    TotalSaleAmount numeric(18,4) default 0,
    PointTotal      numeric(18,4) default 0,
    StopFlag        integer default 0 check (StopFlag in (0, 1)),
    Memo            citext,
    DownLogNo       integer default 0,
    constraint QTCards_CardsCode_key unique (CardsCode)
);
GO
create index QTCards_Telephone on QTCards (Telephone);
-- Every card bill of a till raises DownLogNo to the largest plus one: read
-- from this index's end, it costs the same at five cards as at a million.
create index QTCards_DownLogNo on QTCards (DownLogNo);
GO

-- Discount bands: the till applies the band with DownAmount <= amount <=
-- UpAmount. Bands are stored as entered (overlapping or inverted limits too).
create table QTCardDiscount (
    IntegralNo citext primary key,
    DownAmount numeric(18,4) not null,
    UpAmount   numeric(18,4) not null,
    Discount   numeric(9,4) not null check (Discount > 0)
);
GO

insert into XTTables (TableName, TType, TLevel, SysDefault) values
    ('QTCards',        1, 0, 0),
    ('QTCardDiscount', 1, 0, 0);
GO

-- The card windows' texts. None of them selects QTCards.Password.
insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLCards', 'Member management', 'Basic Data',
     'select a.CardNo, a.CardsCode, a.HolderNAme, a.CardType, a.SalesType, a.Discount, a.Sex, a.SendDate, a.BeginDate, a.BirhtDate, a.Telephone, a.PostNo, a.Address, a.IDCardType, a.IDCardNo, a.SendOperator, a.Amount, a.TotalSaleCount, a.TotalSaleAmount, a.PointTotal, a.StopFlag, a.Memo, a.DownLogNo from QTCards a where %s',
     true),
    ('SQLSelectCards', 'Choose member cards', 'Choose Data',
     'select CardNo, CardsCode, HolderNAme, CardType, SalesType, Telephone, Amount, StopFlag from QTCards where %s',
     true),
    ('SQLCardDiscount', 'The member''s discount setting', 'Basic Data',
     'select a.IntegralNo, a.DownAmount, a.UpAmount, a.Discount from QTCardDiscount a where %s',
     true),
    ('SQLQTAddCardAmount', 'Add money to member card', 'Basic Data',
     'select a.AddCardNo, a.CardsCode, c.HolderNAme, a.Amount, a.EndAmount, a.AddDate, a.Operator from QTAddCardAmount a left join QTCards c on c.CardsCode = a.CardsCode where %s',
     true);
GO

insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLCards', 1, 'CardNo', 'Key', 0, true, false, true, true, 0, false, 'Key'),
    ('SQLCards', 2, 'CardsCode', 'Member card ID', 130, true, true, false, false, 130, true, 'Member card ID'),
    ('SQLCards', 3, 'HolderNAme', 'Cardholder name', 140, true, true, false, false, 140, true, 'Cardholder name'),
    ('SQLCards', 4, 'CardType', 'Card type', 100, true, true, false, false, 100, true, 'Card type'),
    ('SQLCards', 5, 'SalesType', 'Concession method', 200, true, true, false, false, 200, true, 'Concession method'),
    ('SQLCards', 6, 'Discount', 'Discount(%)', 100, true, true, false, false, 100, true, 'Discount(%)'),
    ('SQLCards', 7, 'Amount', 'Surplus money inside the card', 250, true, true, false, false, 250, true, 'Surplus money inside the card'),
    ('SQLCards', 8, 'Sex', 'Sex', 50, true, true, false, false, 50, true, 'Sex'),
    ('SQLCards', 9, 'SendDate', 'The date of delivering card', 200, true, true, false, false, 200, true, 'The date of delivering card'),
    ('SQLCards', 10, 'BeginDate', 'Valid date', 100, true, true, false, false, 100, true, 'Valid date'),
    ('SQLCards', 11, 'BirhtDate', 'Date of birth', 110, true, true, false, false, 110, true, 'Date of birth'),
    ('SQLCards', 12, 'Telephone', 'Tel', 110, true, true, false, false, 110, true, 'Tel'),
    ('SQLCards', 13, 'PostNo', 'postalcode', 90, true, true, false, false, 90, true, 'postalcode'),
    ('SQLCards', 14, 'Address', 'Address', 160, true, true, false, false, 160, true, 'Address'),
    ('SQLCards', 15, 'IDCardType', 'Identification  type', 160, true, true, false, false, 160, true, 'Identification  type'),
    ('SQLCards', 16, 'IDCardNo', 'Identification  No.', 150, true, true, false, false, 150, true, 'Identification  No.'),
    ('SQLCards', 17, 'SendOperator', 'Delivering person', 140, true, true, false, false, 140, true, 'Delivering person'),
    ('SQLCards', 18, 'TotalSaleCount', 'Accumulative days of consumption ', 260, true, true, false, false, 260, true, 'Accumulative days of consumption '),
    ('SQLCards', 19, 'TotalSaleAmount', 'Accumulative total of consumption ', 260, true, true, false, false, 260, true, 'Accumulative total of consumption '),
    ('SQLCards', 20, 'PointTotal', 'Points', 80, true, true, false, false, 80, true, 'Points'),
    ('SQLCards', 21, 'StopFlag', 'Not used', 86, true, true, false, false, 86, true, 'Not used'),
    ('SQLCards', 22, 'Memo', 'Memo', 160, true, true, false, false, 160, true, 'Memo'),
    ('SQLCards', 23, 'DownLogNo', 'Change counter', 0, true, false, true, false, 0, false, 'Change counter'),
    ('SQLSelectCards', 1, 'CardNo', 'Key', 0, true, false, true, true, 0, false, 'Key'),
    ('SQLSelectCards', 2, 'CardsCode', 'Member card ID', 130, true, true, false, false, 130, true, 'Member card ID'),
    ('SQLSelectCards', 3, 'HolderNAme', 'Cardholder name', 140, true, true, false, false, 140, true, 'Cardholder name'),
    ('SQLSelectCards', 4, 'CardType', 'Card type', 100, true, true, false, false, 100, true, 'Card type'),
    ('SQLSelectCards', 5, 'SalesType', 'Concession method', 200, true, true, false, false, 200, true, 'Concession method'),
    ('SQLSelectCards', 6, 'Telephone', 'Tel', 110, true, true, false, false, 110, true, 'Tel'),
    ('SQLSelectCards', 7, 'Amount', 'Surplus money inside the card', 250, true, true, false, false, 250, true, 'Surplus money inside the card'),
    ('SQLSelectCards', 8, 'StopFlag', 'Not used', 0, true, false, true, false, 0, false, 'Not used'),
    ('SQLCardDiscount', 1, 'IntegralNo', 'Key', 0, true, false, true, true, 0, false, 'Key'),
    ('SQLCardDiscount', 2, 'DownAmount', 'Lower limit of consumption', 200, true, true, false, false, 200, true, 'Lower limit of consumption'),
    ('SQLCardDiscount', 3, 'UpAmount', 'Upper limit of consumption', 200, true, true, false, false, 200, true, 'Upper limit of consumption'),
    ('SQLCardDiscount', 4, 'Discount', 'Discount(%)', 100, true, true, false, false, 100, true, 'Discount(%)'),
    ('SQLQTAddCardAmount', 1, 'AddCardNo', 'Key', 0, true, false, true, true, 0, false, 'Key'),
    ('SQLQTAddCardAmount', 2, 'CardsCode', 'Member Card ID', 130, true, true, false, false, 130, true, 'Member Card ID'),
    ('SQLQTAddCardAmount', 3, 'HolderNAme', 'Cardholder name', 140, true, true, false, false, 140, true, 'Cardholder name'),
    ('SQLQTAddCardAmount', 4, 'Amount', 'Added value amount', 150, true, true, false, false, 150, true, 'Added value amount'),
    ('SQLQTAddCardAmount', 5, 'EndAmount', '上次卡余额', 110, true, true, false, false, 110, true, '上次卡余额'),
    ('SQLQTAddCardAmount', 6, 'AddDate', 'Added Ddate', 110, true, true, false, false, 110, true, 'Added Ddate'),
    ('SQLQTAddCardAmount', 7, 'Operator', 'Dealer', 120, true, true, false, false, 120, true, 'Dealer');
GO

-- The card windows as guarded modules.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (2070, 'frmCardsInfo',      'Member management',             1),
    (2071, 'frmCardDiscount',   'The member''s discount setting', 1),
    (2072, 'frmAddCardAmount',  'Add money to member card',      1);
GO

-- The fields the "Search" of the card and top-up lists offers, written as
-- the lists' SQL texts name them.
insert into XTFCondition (ModuleNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) values
    ('frmCardsInfo',     'a.CardsCode',  'Member card ID',  1, 1, 0),
    ('frmCardsInfo',     'a.HolderNAme', 'Cardholder name', 1, 1, 0),
    ('frmCardsInfo',     'a.Telephone',  'Tel',             1, 1, 0),
    ('frmCardsInfo',     'a.CardType',   'Card type',       1, 1, 0),
    ('frmCardsInfo',     'a.SendDate',   'The date of delivering card', 3, 2, 0),
    ('frmAddCardAmount', 'a.CardsCode',  'Member Card ID',  1, 1, 0),
    ('frmAddCardAmount', 'a.AddDate',    'Added Ddate',     3, 2, 0),
    ('frmAddCardAmount', 'a.Operator',   'Dealer',          1, 1, 0);
GO
