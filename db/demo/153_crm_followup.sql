-- Follow-up records of the first demo client beside its contacts: a service
-- and a contract.
insert into KHServer (KHSeverNo, ClientNo, ServerDate, ServerDays, ContactPhone, MobilePohne, ServerContent, Method,
                      UserNo, LinkManNo) values
    ('1111000001', '1111000001', timestamp '2026-01-20 00:00:00', 1, '021-5550101', null,
     'Till printer jams on long receipts', 'Replaced the paper guide', '002', '1111000001');
GO
insert into KHCompact (CompactNo, ClientNo, EndorseDate, ExcueDate, EndDate, CompactName, CompactContent, UserNo,
                       LinkManNo) values
    ('1111000001', '1111000001', timestamp '2026-01-15 00:00:00', timestamp '2026-02-01 00:00:00',
     timestamp '2027-01-31 00:00:00', 'Annual supply', 'Weekly delivery of drinks and snacks at list price less 3%',
     '002', '1111000001');
GO

-- The demo operator may work in the client window.
insert into XTOPRight (UserNo, ModuleID, RightTypeNo)
select '002', m.ModuleId, r.RightTypeNo
from XTModule m, (values (1), (2), (3), (5), (6)) as r(RightTypeNo)
where m.ModuleNo = 'frmClientManage';
GO
