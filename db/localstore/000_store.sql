-- The till's local store "SysFile/Velto.mdb" (SQLite 3). The build runs these
-- scripts in file-name order into the template "Data/Velto.mdb"; a missing
-- SysFile/Velto.mdb is made from it, an existing one is never touched.
--
-- Conventions: text columns compare without regard to case (collate nocase,
-- like the account set's citext), except password hashes; money, quantities
-- and rates are real, rounded to 4 decimals by the tables' triggers (like
-- numeric(18,4)); dates are ISO text "YYYY-MM-DD", date-times ISO text
-- "YYYY-MM-DD HH:MM:SS[.zzz]" (checked). The copies of account-set tables
-- have their server tables' columns, keys and defaults, without references.

-- "VTLS": the mark that tells the till's store from any other SQLite file.
pragma application_id = 1448365139;
pragma user_version = 1;
-- Write-ahead log, kept in the file; the program opens it with
-- synchronous = full so that a committed sale survives a power loss.
pragma journal_mode = wal;

-- Numbering rows: "SaleOrder" numbers bills, "OnOverOrder" numbers shifts.
-- A number is PreNo + shop code + BillDate as YYYYMMDD + BillLine (5 digits
-- at least); BillLine is the serial the next number takes.
create table QTBill (
    BillName         text collate nocase primary key,
    PreNo            text collate nocase,
    BillDate         text check (BillDate is null or BillDate = '' or BillDate glob '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    BillLine         integer default 1
);
insert into QTBill (BillName, PreNo, BillDate, BillLine) values
    ('SaleOrder', 'QT', null, 1),
    ('OnOverOrder', 'BC', null, 1);

-- Download counters: the DownLogNo of the last row copied from each table
-- that the till copies by counter.
create table DownLog (
    DownTable        text collate nocase primary key,
    DownLogNo        integer default 0
);
insert into DownLog (DownTable, DownLogNo) values
    ('JBStore', 0),
    ('JBEmployee', 0),
    ('JBGoods', 0),
    ('QTVoucher', 0),
    ('QTShop', 0),
    ('QTShopTem', 0),
    ('QTCards', 0),
    ('QTCashier', 0);

-- Function keys of the sale screen: the default key and the one chosen on
-- the till (a description only).
create table FuncKeySet (
    FunName          text collate nocase primary key,
    FuncMemo         text collate nocase,
    KeyString        text collate nocase,
    NewKeyString     text collate nocase,
    Memo             text collate nocase
);
insert into FuncKeySet (FunName, FuncMemo, KeyString, NewKeyString, Memo) values
    ('btDGY', 'Choose the shopping guide', 'F2', '', ''),
    ('btZDZK', 'One discount for every line', 'F3', '', ''),
    ('btVip', 'Member card', 'F4', '', ''),
    ('btGoods', 'Goods entry', 'F5', '', ''),
    ('btQty', 'Quantity of the current line', 'F6', '', ''),
    ('btPrice', 'Price of the current line', 'F7', '', ''),
    ('btdiscount', 'Discount of the current line', 'F8', '', ''),
    ('btGift', 'Make the current line a present', 'F9', '', ''),
    ('btHome', 'Hold the bill', 'F10', '', ''),
    ('btend', 'Recall a held bill', 'F11', '', ''),
    ('btdeleteForm', 'Discard the open bill', 'Ctrl+Del', '', ''),
    ('btdeleteLine', 'Delete the current line', 'Del', '', ''),
    ('btMemo', 'Memo of the current line', 'Ctrl+N', '', ''),
    ('btScreen', 'Lock the till', 'Ctrl+K', '', ''),
    ('btSave', 'Up-sending', 'Ctrl+S', '', ''),
    ('btdowlond', 'Download', 'Ctrl+X', '', ''),
    ('btworkFlag', 'Switch work mode', 'Ctrl+Alt+Z', '', ''),
    ('btOpenKeyBox', 'On-screen keyboard', 'Ctrl+J', '', ''),
    ('btMinMain', 'Show the taskbar', 'Shift+F1', '', ''),
    ('btDuScreen', 'Customer window on the second monitor', 'Ctrl+D', '', ''),
    ('btgetMoney', 'Take cash out of the drawer', 'Ctrl+Q', '', ''),
    ('btclose', 'Leave the sale screen', 'Esc', '', ''),
    ('btGet', 'Payment', 'F12', '', ''),
    ('bthelp', 'Help', 'F1', '', '');
