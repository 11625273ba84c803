-- The daily balance of the till bills.

-- PosBalanceFlag 1 marks the documents the daily balance generated (sales
-- and return orders, sales stock bills, receipts). They carry no links to
-- each other, so the sales windows refuse to anti-audit or reverse them.
alter table XSOrder add column PosBalanceFlag integer default 0 check (PosBalanceFlag in (0, 1));
alter table XSReOrder add column PosBalanceFlag integer default 0 check (PosBalanceFlag in (0, 1));
alter table CKXSCheck add column PosBalanceFlag integer default 0 check (PosBalanceFlag in (0, 1));
alter table XSReceive add column PosBalanceFlag integer default 0 check (PosBalanceFlag in (0, 1));
GO
