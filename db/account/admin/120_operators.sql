-- Operators and their rights: the operator list's dictionary text, the module
-- groups of the rights editor and its two set-returning functions.

-- The module groups of the rights editor: the menu areas (top level) and some
-- of their branches. AutoCode is the path: the parent's code followed by the
-- group's own four characters. VisableFlag 1 hides a group from the editor.
create table XTModuleGroup (
    GroupNo     integer primary key,
    GropName    citext not null,
    ParentNo    integer not null default 0,
    AutoCode    citext not null unique,
    VisableFlag integer default 0 check (VisableFlag in (0, 1))
);
GO

-- The right kinds a top-level group offers.
create table XTGroupRight (
    GroupNo     integer not null references XTModuleGroup (GroupNo) on delete cascade,
    RightTypeNo integer not null,
    constraint XTGroupRight_pkey primary key (GroupNo, RightTypeNo)
);
GO

-- Every module belongs to a group. A module without one (a later module not
-- yet placed) is offered under "Other modules".
alter table XTModule add column GroupNo integer;
GO

insert into XTModuleGroup (GroupNo, GropName, ParentNo, AutoCode, VisableFlag) values
    (1,  'Basic Data',         0, '0001',     0),
    (2,  'POS',                0, '0002',     0),
    (3,  'Purchase',           0, '0003',     0),
    (4,  'Sales',              0, '0004',     0),
    (5,  'Stock',              0, '0005',     0),
    (6,  'Financial',          0, '0006',     0),
    (7,  'CRM',                0, '0007',     0),
    (8,  'Analysis',           0, '0008',     0),
    (9,  'Mobile Internet',    0, '0009',     0),
    (10, 'Other Tools',        0, '0010',     0),
    (11, 'System Management',  0, '0011',     0),
    (12, 'Special rights',     0, '0012',     0),
    (13, 'Other modules',      0, '0013',     0),
    (21, 'Type Info',          1, '00010001', 0),
    (22, 'Other Data',         1, '00010002', 0),
    (23, 'Stocktaking',        5, '00050001', 0);
GO

-- View, add, modify, delete, print and export for the data areas; the bill
-- areas add audit, reverse and anti-audit, purchase and sales the settling
-- rights too; the reports only view, print and export.
insert into XTGroupRight (GroupNo, RightTypeNo)
select g, r from (values (1), (2), (7), (9), (10), (11)) as a(g), generate_series(1, 6) as r
union all
select g, r from (values (5), (6), (13)) as a(g), generate_series(1, 9) as r
union all
select g, r from (values (3), (4)) as a(g), generate_series(1, 13) as r
union all
select 8, r from (values (1), (5), (6)) as b(r)
union all
select 12, 1;
GO

-- The modules of this script.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain, GroupNo) values
    (1001, 'frmUserInfo',   'Operator and Authorization', 1, 11),
    (1002, 'frmSystemLog',  'Operation Log',              1, 11);
GO

-- The modules of the earlier scripts, placed as the main menu places them.
update XTModule m set GroupNo = p.GroupNo
from (values
    ('frmSupplierInfo', 1), ('frmClientInfo', 1), ('frmGoodsInfo', 1), ('frmStoreInfo', 1),
    ('frmGoodsType', 21), ('frmBrandInfo', 21), ('frmSupplierType', 21), ('frmClientTpye', 21),
    ('frmClientLevelInfo', 21),
    ('frmEmployeeInfo', 22), ('frmDepartMent', 22), ('frmAccountObj', 22), ('frmBalanceType', 22),
    ('frmRePayTypeInfo', 22), ('frmExpenseType', 22), ('frmExpenseInfo', 22), ('frmInOutTypeInFo', 22),
    ('frmSetGoodsPrice', 22), ('frmInitStoreGoods', 1),
    ('frmShopInfo', 2), ('frmShopTemInfo', 2), ('frmCashierInfo', 2), ('frmCardsInfo', 2),
    ('frmCardDiscount', 2), ('frmAddCardAmount', 2), ('frmVoucherInfo', 2), ('frmSHOPSysSet', 2),
    ('frmQTOnOverLog', 2),
    ('frmBuyOrder', 3), ('frmCKJHOrder', 3), ('frmJHExpense', 3), ('frmJHPay', 3), ('frmBuyReturnOrder', 3),
    ('frmXSExpense', 4), ('frmSaleOrder', 4), ('frmSaleReturnOrder', 4), ('frmCKXSOrder', 4), ('frmXSPay', 4),
    ('frmCKMove', 5), ('frmCKOtherInOut', 5), ('frmCKCombine', 5), ('frmCKDepart', 5), ('frmCKLose', 5),
    ('frmCKAdjPrice', 5),
    ('frmCKCheck', 23), ('frmCKAllCheck', 23), ('frmCKInputCheck', 23),
    ('frmMobileSet', 9),
    ('CostPriceView', 12), ('SeeShopMoney', 12), ('SeeMonthMoney', 12)
) as p(ModuleNo, GroupNo)
where m.ModuleNo = p.ModuleNo;
GO

-- The modules of a group branch for the rights editor: every guarding module
-- whose group's AutoCode begins with ACode (a value, compared as text), none
-- of them ticked. UserNo names the operator being edited; the ticks start
-- empty whatever the operator holds.
create function P_IniModuleName(ACode text, UserNo text)
returns table (ModuleId integer, ModuleName citext, SelectFlag boolean)
language sql stable
as $$
    select m.ModuleId, m.ModuleName, false
    from XTModule m
    join XTModuleGroup g on g.GroupNo = coalesce(m.GroupNo, 13)
    where m.IsMain = 1
      and left(g.AutoCode::text, length(coalesce(ACode, ''))) = coalesce(ACode, '')
      and coalesce(ACode, '') <> ''
    order by g.AutoCode, m.ModuleId;
$$;
GO

-- The right kinds of a top-level group (found by its four-character
-- AutoCode), none granted.
create function P_GroupRight(ACode text)
returns table (GroupNo integer, SelectStr text, RightTypeNo integer, RightTypeName citext,
               AsRightName citext, SysFlag integer)
language sql stable
as $$
    select g.GroupNo, 'N'::text, s.RightTypeNo, s.RightTypeName, s.AsRightName, coalesce(s.SysFlag, 0)
    from XTModuleGroup g
    join XTGroupRight r on r.GroupNo = g.GroupNo
    join XTSysRight s on s.RightTypeNo = r.RightTypeNo
    where g.AutoCode = left(coalesce(ACode, ''), 4)
    order by s.RightTypeNo;
$$;
GO

-- The operator list. It never selects the password hash.
insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLUser', 'Operator and Authorization', 'Basic Data',
     'select a.UserNo, a.UserCode, a.UserName, a.SystemFlag, a.StopFlag from JBUser a where %s',
     true);
GO

insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLUser', 1, 'UserNo', 'Key', 0, true, false, true, true, 0, false, 'Key'),
    ('SQLUser', 2, 'UserCode', 'Code', 100, true, true, false, false, 100, true, 'Code'),
    ('SQLUser', 3, 'UserName', 'Name', 160, true, true, false, false, 160, true, 'Name'),
    ('SQLUser', 4, 'SystemFlag', 'System administrator', 150, true, true, false, false, 150, true, 'System administrator'),
    ('SQLUser', 5, 'StopFlag', 'Not used', 80, true, true, false, false, 80, true, 'Not used');
GO

insert into XTTables (TableName, TType, TLevel, SysDefault) values
    ('XTModuleGroup', 0, 0, 1),
    ('XTGroupRight',  0, 0, 1);
GO
