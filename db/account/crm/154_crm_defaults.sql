-- The default rows of the nine CRM code tables. They are the system's
-- (SysFlag 1): the code-table window refuses to delete them, and a system
-- reset that does not keep the base data writes them again (Data/Vlto.MDB is
-- made from these inserts). Their keys carry the organisation code "0000", so
-- the keys a workstation makes for its own rows never meet them.
insert into KHBSourece (KHSoureceNo, KHSoureceCode, KHSoureceName, SysFlag) values
    ('0000000001', '91', 'Advertisement', 1),
    ('0000000002', '92', 'Telephone enquiry', 1),
    ('0000000003', '93', 'Walk-in', 1);
GO
insert into KHBStatus (KHStatusNo, KHStatusCode, KHStatusNAme, SysFlag) values
    ('0000000001', '91', 'Potential', 1),
    ('0000000002', '92', 'Lost', 1);
GO
insert into KHBClientKind (ClientKindNo, ClientKindName, SysFlag) values
    ('0000000001', 'Wholesale', 1),
    ('0000000002', 'Distributor', 1);
GO
insert into KHBIndustry (IndustryNo, IndustryName, SysFlag) values
    ('0000000001', 'Manufacturing', 1),
    ('0000000002', 'Services', 1);
GO
insert into KHBCreditLevel (CreditNo, CreaditNAme, SysFlag) values
    ('0000000001', 'Excellent', 1),
    ('0000000002', 'Normal', 1);
GO
insert into KHContactMeans (CMeansNo, CMeansName, SysFlag) values
    ('0000000001', 'E-mail', 1),
    ('0000000002', 'Letter', 1);
GO
insert into KHContactKind (CKindNo, CKindNAme, SysFlag) values
    ('0000000001', 'Consultation', 1),
    ('0000000002', 'After-sales', 1);
GO
insert into KHBChanceLevel (ChanceLevelNo, ChanceLeveName, SysFlag) values
    ('0000000001', 'Medium', 1);
GO
insert into KHBInterviewType (InteviewTypeNo, InteviewTypeName, SysFlag) values
    ('0000000001', 'After-sales', 1),
    ('0000000002', 'Satisfaction survey', 1);
GO
