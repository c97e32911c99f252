"""The peer of rotavi_bench: VTK draws a molfile's atoms as spheres and its bonds as tubes off
screen, turns it about y in N frames of SIDE pixels and writes each frame as a BMP file. Prints
the seconds a frame (draw, read-back and save together).

usage: compare_vtk_frames.py MOLFILE OUTFOLDER N SIDE"""
import sys
import time

import vtk

COLOURS = {"C": (0.5, 0.5, 0.5), "H": (1, 1, 1), "O": (1, 0.05, 0.05), "N": (0.05, 0.05, 1)}
RADII = {"C": 0.41, "H": 0.26, "O": 0.36, "N": 0.37}


def read_mol(path):
    lines = open(path).read().splitlines()
    n, b = int(lines[3][0:3]), int(lines[3][3:6])
    atoms = [(float(l[0:10]), float(l[10:20]), float(l[20:30]), l[31:33].strip())
             for l in lines[4:4 + n]]
    bonds = [(int(l[0:3]) - 1, int(l[3:6]) - 1) for l in lines[4 + n:4 + n + b]]
    return atoms, bonds


def main():
    path, out, frames, side = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    atoms, bonds = read_mol(path)
    renderer = vtk.vtkRenderer()
    renderer.SetBackground(1, 1, 1)
    for x, y, z, s in atoms:
        src = vtk.vtkSphereSource()
        src.SetCenter(x, y, z)
        src.SetRadius(RADII.get(s, 0.4))
        src.SetThetaResolution(60)
        src.SetPhiResolution(40)
        mapper = vtk.vtkPolyDataMapper()
        mapper.SetInputConnection(src.GetOutputPort())
        actor = vtk.vtkActor()
        actor.SetMapper(mapper)
        actor.GetProperty().SetColor(*COLOURS.get(s, (0.8, 0.8, 0.8)))
        renderer.AddActor(actor)
    for a, b in bonds:
        line = vtk.vtkLineSource()
        line.SetPoint1(*atoms[a][:3])
        line.SetPoint2(*atoms[b][:3])
        tube = vtk.vtkTubeFilter()
        tube.SetInputConnection(line.GetOutputPort())
        tube.SetRadius(0.1)
        tube.SetNumberOfSides(40)
        mapper = vtk.vtkPolyDataMapper()
        mapper.SetInputConnection(tube.GetOutputPort())
        actor = vtk.vtkActor()
        actor.SetMapper(mapper)
        actor.GetProperty().SetColor(0.6, 0.6, 0.6)
        renderer.AddActor(actor)
    window = vtk.vtkRenderWindow()
    window.SetOffScreenRendering(1)
    window.SetSize(side, side)
    window.AddRenderer(renderer)
    renderer.ResetCamera()
    camera = renderer.GetActiveCamera()
    grab = vtk.vtkWindowToImageFilter()
    grab.SetInput(window)
    grab.ReadFrontBufferOff()
    writer = vtk.vtkBMPWriter()
    writer.SetInputConnection(grab.GetOutputPort())
    window.Render()
    start = time.perf_counter()
    for k in range(frames):
        camera.Azimuth(360.0 / frames)
        window.Render()
        grab.Modified()
        writer.SetFileName("%sAviBitMap%05d.bmp" % (out, k + 1))
        writer.Write()
    print((time.perf_counter() - start) / frames)


if __name__ == "__main__":
    main()
