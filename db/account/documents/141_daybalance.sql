-- The daily balance of the till bills.

-- PosBalanceFlag 1 marks the documents the daily balance generated (sales
-- and return orders, sales stock bills, receipts). They carry no links to
-- each other, so the sales windows refuse to anti-audit or reverse them.
alter table XSOrder add column PosBalanceFlag integer default 0 check (PosBalanceFlag in (0, 1));
alter table XSReOrder add column PosBalanceFlag integer default 0 check (PosBalanceFlag in (0, 1));
alter table CKXSCheck add column PosBalanceFlag integer default 0 check (PosBalanceFlag in (0, 1));
alter table XSReceive add column PosBalanceFlag integer default 0 check (PosBalanceFlag in (0, 1));
GO

-- The daily-balance dialog as a guarded module.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (2140, 'frmQTDaySale_Total', 'POS sales daily-balance', 1);
GO
