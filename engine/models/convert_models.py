#!/usr/bin/python3
"""Makes the PP-OCR detector and direction classifier loadable by OpenCV 4.6.

    convert_models.py ASSETS_DIR OUT_DIR

The detector's Clip nodes take their bounds as inputs, which OpenCV 4.6 refuses:
they are rewritten with the bounds as attributes. The classifier computes the
shape of its last Reshape from its input at run time, which OpenCV 4.6 cannot
follow: its input is fixed to 1x3x48x192 and that shape becomes a constant.
Nothing else of either model changes. The rewritten detector keeps its opset,
in which Clip has no attributes, so ONNX's checker would refuse it; OpenCV reads
the attributes all the same.
"""

import os
import sys

import numpy
import onnx
from onnx import helper, numpy_helper

DETECTOR = "ch_PP-OCRv4_det_infer.onnx"
CLASSIFIER = "ch_ppocr_mobile_v2.0_cls_infer.onnx"
CLASSIFIER_INPUT = (1, 3, 48, 192)


def constants(graph):
    """Values of the graph's initializers and Constant nodes, by output name."""
    values = {init.name: numpy_helper.to_array(init) for init in graph.initializer}
    for node in graph.node:
        if node.op_type == "Constant":
            for attribute in node.attribute:
                if attribute.name == "value":
                    values[node.output[0]] = numpy_helper.to_array(attribute.t)
    return values


def drop_unused(graph):
    """Removes Constant nodes and initializers no node reads any more."""
    while True:
        used = {name for node in graph.node for name in node.input}
        used.update(output.name for output in graph.output)
        dead = [node for node in graph.node
                if node.op_type == "Constant" and node.output[0] not in used]
        if not dead:
            break
        for node in dead:
            graph.node.remove(node)
    used = {name for node in graph.node for name in node.input}
    for init in [init for init in graph.initializer if init.name not in used]:
        graph.initializer.remove(init)


def convert_detector(model):
    values = constants(model.graph)
    rewritten = 0
    for node in model.graph.node:
        if node.op_type != "Clip" or len(node.input) == 1:
            continue
        bounds = {}
        for name, index in (("min", 1), ("max", 2)):
            if len(node.input) > index and node.input[index]:
                bounds[name] = float(numpy.asarray(values[node.input[index]]).reshape(-1)[0])
        del node.input[1:]
        for name, value in bounds.items():
            node.attribute.append(helper.make_attribute(name, value))
        rewritten += 1
    if rewritten == 0:
        raise SystemExit("the detector has no Clip node with input bounds: not the model expected")
    drop_unused(model.graph)
    return model


def convert_classifier(model):
    graph = model.graph
    dims = graph.input[0].type.tensor_type.shape.dim
    for dim, value in zip(dims, CLASSIFIER_INPUT):
        dim.Clear()
        dim.dim_value = value
    reshapes = [node for node in graph.node if node.op_type == "Reshape"]
    matmuls = [node for node in graph.node if node.op_type == "MatMul"]
    if len(reshapes) != 1 or len(matmuls) != 1:
        raise SystemExit("the classifier has not one Reshape before one MatMul: not the model expected")
    weights = constants(graph)[matmuls[0].input[1]]
    shape = numpy_helper.from_array(numpy.array([CLASSIFIER_INPUT[0], weights.shape[0]],
                                                dtype=numpy.int64), "fixed_reshape_shape")
    graph.initializer.append(shape)
    reshapes[0].input[1] = shape.name
    # The nodes that computed the shape now lead nowhere.
    while True:
        used = {name for node in graph.node for name in node.input}
        used.update(output.name for output in graph.output)
        dead = [node for node in graph.node
                if node.op_type in ("Shape", "Cast", "Slice", "Concat", "Constant")
                and not any(output in used for output in node.output)]
        if not dead:
            break
        for node in dead:
            graph.node.remove(node)
    drop_unused(graph)
    return model


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    assets, out = sys.argv[1:]
    os.makedirs(out, exist_ok=True)
    for name, convert in ((DETECTOR, convert_detector), (CLASSIFIER, convert_classifier)):
        model = convert(onnx.load(os.path.join(assets, name)))
        if convert is convert_classifier:
            onnx.checker.check_model(model)
        target = os.path.join(out, name)
        onnx.save(model, target + ".part")
        os.replace(target + ".part", target)
        print(f"converted {name}")


if __name__ == "__main__":
    main()
