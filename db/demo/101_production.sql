-- Production: an audited master production plan of 20 tea gift boxes due at
-- the end of January, open for manufacturing orders, and a pending plan of 10.
insert into SCMPlan (OrderNo, OrderDate, Operator, GoodsNo, CKPrice, Quantity, FinishDate, ManuQuantity, StopFlag,
                     Memo, CheckFlag, CheckMan, CheckDate, RedFlag, HasRed) values
    ('JH111120260110001', timestamp '2026-01-10 09:00:00', 'Administrator', '1111000005', 9, 20, date '2026-01-31',
     0, 0, 'Gift boxes for the spring festival', 1, 'Administrator', timestamp '2026-01-10 00:00:00', 0, 0),
    ('JH111120260112001', timestamp '2026-01-12 11:00:00', 'Administrator', '1111000005', 9, 10, date '2026-02-15',
     0, 0, null, 0, null, null, 0, 0);
GO
-- An audited manufacturing order of 5 gift boxes from the first plan, made in
-- the head office: its materials are the box's components (two bottles of
-- green tea and a bag of crackers each); the plan carries the 5.
insert into SCManuOrder (OrderNo, OrderDate, Operator, DepartmentNo, EmployeeNo, Memo, GoodsNo, CKPrice, Quantity,
                         BeginDate, EndDate, MPlanOrderNo, InStoreQty, InAllFlag, CKAmount,
                         CheckFlag, CheckMan, CheckDate, RedFlag, HasRed) values
    ('SC111120260111001', timestamp '2026-01-11 08:30:00', 'Administrator', '11110001', '1111000001', null,
     '1111000005', 9, 5, date '2026-01-12', date '2026-01-20', 'JH111120260110001', 0, 0, 29,
     1, 'Administrator', timestamp '2026-01-11 00:00:00', 0, 0);
GO
insert into SCManuOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, CKAmount, TakeQuantity, UsedQty) values
    ('SC111120260111001', 1, '1111000001', 10, 1.8, 18, 0, 0),
    ('SC111120260111001', 2, '1111000003', 5, 2.2, 11, 0, 0);
GO
update SCMPlan set ManuQuantity = 5 where OrderNo = 'JH111120260110001';
GO
