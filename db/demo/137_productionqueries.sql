-- Production query demo for the current month: a master plan for gift boxes,
-- its audited manufacturing order (none in stock yet) and a
-- pending material take, so the plan, order and take windows open on rows
-- this month.
insert into SCMPlan (OrderNo, OrderDate, Operator, GoodsNo, CKPrice, Quantity, FinishDate, ManuQuantity, StopFlag,
                     Memo, CheckFlag, CheckMan, CheckDate, RedFlag, HasRed) values
    ('JH1111DEMO0001', date_trunc('day', now()) + interval '9 hours', 'Administrator', '1111000005', 9, 12,
     (date_trunc('month', now()) + interval '1 month - 1 day')::date, 4, 0, 'Gift boxes for the year end', 1,
     'Administrator', date_trunc('day', now()), 0, 0);
GO
insert into SCManuOrder (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, GoodsNo, CKPrice, Quantity,
                         BeginDate, EndDate, MPlanOrderNo, InStoreQty, InAllFlag, CKAmount,
                         CheckFlag, CheckMan, CheckDate, RedFlag, HasRed) values
    ('SC1111DEMO0001', date_trunc('day', now()) + interval '10 hours', 'Administrator', '11110001', '1111000001', null,
     '1111000005', 9, 4, now()::date, now()::date, 'JH1111DEMO0001', 0, 0, 23.2,
     1, 'Administrator', date_trunc('day', now()), 0, 0);
GO
insert into SCManuOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, CKAmount, TakeQuantity, UsedQty) values
    ('SC1111DEMO0001', 1, '1111000001', 8, 1.8, 14.4, 0, 0),
    ('SC1111DEMO0001', 2, '1111000003', 4, 2.2, 8.8, 0, 0);
GO
insert into SCTakeMaterial (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, StoreNo, CKAmount,
                            CheckFlag, RedFlag, HasRed) values
    ('LL1111DEMO0001', date_trunc('day', now()) + interval '11 hours', 'Administrator', '11110001', '1111000001',
     null, '1111000001', 14.4, 0, 0, 0);
GO
insert into SCTakeMaterialDetail (OrderNo, SerialNo, GoodsNo, Quantity, Unit, CKPrice, CKAmount, RelatedOrderNo,
                                  OrderSerialNo) values
    ('LL1111DEMO0001', 1, '1111000001', 8, 'bottle', 1.8, 14.4, 'SC1111DEMO0001', 1);
GO
