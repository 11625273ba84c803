-- The lines of the waiting till bills (TotalFlag 0 or NULL) with the codes
-- of their warehouse, shop, shopping guide and goods, for the checks before
-- a daily balance. A code is NULL when its row is gone; a bill without guide
-- (NULL or '') has EmployeeNo NULL. StoreFlag is the goods' non-stock mark.
-- No nullif: a restore resolves its comparison without the citext operators.
create view V_QTSaleDetail as
select a.OrderNo, a.OrderDate, a.StoreNo, s.StoreCode, s.StoreName, a.ShopNo, sh.ShopCode,
       case when a.EmployeeNo <> '' then a.EmployeeNo end as EmployeeNo, e.EmployeeCode, d.SerialNo, d.GoodsNo, g.GoodsCode, g.GoodsName,
       g.StoreFlag, d.Quantity, d.Price, d.Amount
  from QTSaleOrder a
  join QTSaleOrderDetail d on d.OrderNo = a.OrderNo
  left join JBStore s on s.StoreNo = a.StoreNo
  left join QTShop sh on sh.ShopNo = a.ShopNo
  left join JBEmployee e on e.EmployeeNo = a.EmployeeNo
  left join JBGoods g on g.GoodsNo = d.GoodsNo
 where coalesce(a.TotalFlag, 0) = 0;
GO

-- The daily balance reads only the waiting bills.
create index QTSaleOrder_Waiting on QTSaleOrder (OrderNo) where coalesce(TotalFlag, 0) = 0;
GO
