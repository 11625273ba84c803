-- Production: an audited master production plan of 20 tea gift boxes due at
-- the end of January, open for manufacturing orders, and a pending plan of 10.
insert into SCMPlan (OrderNo, OrderDate, Operator, GoodsNo, CKPrice, Quantity, FinishDate, ManuQuantity, StopFlag,
                     Memo, CheckFlag, CheckMan, CheckDate, RedFlag, HasRed) values
    ('JH111120260110001', timestamp '2026-01-10 09:00:00', 'Administrator', '1111000005', 9, 20, date '2026-01-31',
     0, 0, 'Gift boxes for the spring festival', 1, 'Administrator', timestamp '2026-01-10 00:00:00', 0, 0),
    ('JH111120260112001', timestamp '2026-01-12 11:00:00', 'Administrator', '1111000005', 9, 10, date '2026-02-15',
     0, 0, null, 0, null, null, 0, 0);
GO
